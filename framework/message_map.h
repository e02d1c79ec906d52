// Message maps: a constant table per class, chained to the base class's table.
//
// A class declares DECLARE_MESSAGE_MAP() first in its protected section, before
// its handlers, and lists its bindings in a source file, one per line, in the
// order it declares its handlers:
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_PAINT()
//     ON_BN_CLICKED(IDC_GO, &CMyDlg::OnGo)
//   END_MESSAGE_MAP()
//
// Each binding macro names the handler signature it expects. The binding is a
// template instantiated with the handler's exact member-pointer type, so a
// handler of another signature has no binding and does not compile; nothing is
// ever cast through void*.
#pragma once

#include <windows.h>

#include <type_traits>

class CCmdTarget;

// Calls one handler on the object whose map holds the binding.
using MessageHandler = LRESULT (*)(CCmdTarget &target, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
  UINT message;           // 0 ends the table
  UINT code;              // WM_COMMAND only: the notification code (0 for a command or BN_CLICKED)
  UINT id;                // WM_COMMAND only: the command or control identifier
  MessageHandler handler; // null only in the end marker
};

struct MessageMap {
  const MessageMap *(*base)(); // null for the root of the chain
  const MessageEntry *entries;
};

// The first binding for the message, looking in `map` and then up its chain of
// base maps; null if there is none.
const MessageEntry *FindMessageEntry(const MessageMap *map, UINT message, UINT code, UINT id);

namespace framework_detail {

template <class> inline constexpr bool WrongSignature = false;

// The handler's class must be the map's class or one of its bases: the map of
// T is only consulted for objects whose class derives from T.
template <class T, class C> T &TargetAs(CCmdTarget &target) {
  static_assert(std::is_base_of_v<C, T>,
                "the handler belongs to a class that is not a base of the map's class");
  return static_cast<T &>(target);
}

// ON_COMMAND, ON_BN_CLICKED: void Handler()
template <class T, auto Handler> struct CommandBinding {
  static_assert(WrongSignature<decltype(Handler)>, "a command handler must be: void Handler()");
};
template <class T, class C, void (C::*Handler)()> struct CommandBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM, LPARAM) {
    (TargetAs<T, C>(target).*Handler)();
    return 0;
  }
};

// ON_MESSAGE: LRESULT Handler(WPARAM, LPARAM)
template <class T, auto Handler> struct MessageBinding {
  static_assert(WrongSignature<decltype(Handler)>,
                "a message handler must be: LRESULT Handler(WPARAM, LPARAM)");
};
template <class T, class C, LRESULT (C::*Handler)(WPARAM, LPARAM)> struct MessageBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM wParam, LPARAM lParam) {
    return (TargetAs<T, C>(target).*Handler)(wParam, lParam);
  }
};

} // namespace framework_detail

// First in the class's protected section. Like every macro of the framework it
// leaves the access of what follows as it finds it.
#define DECLARE_MESSAGE_MAP()                                                                                \
  static const MessageMap *GetThisMessageMap();                                                              \
  const MessageMap *GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(class_name, base_class_name)                                                       \
  const MessageMap *class_name::GetMessageMap() const { return GetThisMessageMap(); }                        \
  const MessageMap *class_name::GetThisMessageMap() {                                                        \
    using ThisClass [[maybe_unused]] = class_name;                                                           \
    using TheBaseClass = base_class_name;                                                                    \
    static const MessageEntry entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
  { 0, 0, 0, nullptr }                                                                                       \
  }                                                                                                          \
  ;                                                                                                          \
  static const MessageMap map{&TheBaseClass::GetThisMessageMap, entries};                                    \
  return &map;                                                                                               \
  }

// A command (menu, accelerator or button) with identifier `id`: void Handler()
#define ON_COMMAND(id, handler)                                                                              \
  {WM_COMMAND, 0, static_cast<UINT>(id), &framework_detail::CommandBinding<ThisClass, handler>::Call},

// A click on button `id`: void Handler()
#define ON_BN_CLICKED(id, handler)                                                                           \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id),                                                            \
   &framework_detail::CommandBinding<ThisClass, handler>::Call},

// Any window message: LRESULT Handler(WPARAM, LPARAM); its result is the message's.
#define ON_MESSAGE(message, handler)                                                                         \
  {static_cast<UINT>(message), 0, 0, &framework_detail::MessageBinding<ThisClass, handler>::Call},
