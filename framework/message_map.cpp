/*
 * Finds the entry that handles a message by searching a class's table before its bases' tables, so
 * a derived class's binding hides an inherited one.
 */
#include "framework/message_map.h"

const MessageEntry *FindMessageEntry(const MessageMap *map, UINT message, UINT code, UINT id) {
  for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
    for (const MessageEntry *e = map->entries; e->message != 0; ++e) {
      if (e->message != message) continue;
      if (message == WM_COMMAND && (e->code != code || e->id != id)) continue;
      return e;
    }
  }
  return nullptr;
}
