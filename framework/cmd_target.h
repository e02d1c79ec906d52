// Base of everything that receives commands: windows and the application.
#pragma once

#include "framework/message_map.h"
#include "framework/object.h"

class CCmdTarget : public CObject {
public:
  DECLARE_DYNAMIC(CCmdTarget)

  // Runs the binding of WM_COMMAND with this identifier and notification code,
  // if the object's map has one; returns whether it did.
  virtual BOOL OnCmdMsg(UINT id, UINT code);

protected:
  // The root of every chain of maps; the classes below declare theirs with
  // DECLARE_MESSAGE_MAP().
  static const MessageMap *GetThisMessageMap();
  virtual const MessageMap *GetMessageMap() const;
};
