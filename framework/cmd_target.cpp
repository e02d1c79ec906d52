/*
 * Commands are looked up through the virtual GetMessageMap, so the search starts at the object's
 * own class; the map here has no base and no bindings.
 */
#include "framework/cmd_target.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap *CCmdTarget::GetThisMessageMap() {
  static const MessageEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map{nullptr, entries};
  return &map;
}

const MessageMap *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const MessageEntry *entry = FindMessageEntry(GetMessageMap(), WM_COMMAND, code, id);
  if (entry == nullptr) return FALSE;
  entry->handler(*this, MAKEWPARAM(id, code), 0);
  return TRUE;
}
