/*
 * Swaps the window procedure of a dialog from a CBT hook, which runs before the new window gets
 * its creation messages. Hook and procedure are static and find their object through the
 * thread-local `active`. The procedure records each message, then answers it or forwards it to the
 * procedure it replaced.
 */
#include "tests/ui/previous_procedure.h"

#include "tests/ui/modal_steps.h"

namespace {
thread_local Previous_Procedure *active = nullptr;
}

Previous_Procedure::Previous_Procedure(bool fail_create)
    : m_hook(::SetWindowsHookExW(WH_CBT, &Previous_Procedure::hook, nullptr, ::GetCurrentThreadId())),
      m_fail_create(fail_create) {
  active = this;
}

Previous_Procedure::~Previous_Procedure() {
  if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
  if (active == this) active = nullptr;
}

LRESULT CALLBACK Previous_Procedure::hook(int code, WPARAM wParam, LPARAM lParam) {
  Previous_Procedure *self = active;
  HHOOK hook = self != nullptr ? self->m_hook : nullptr;
  HWND window = reinterpret_cast<HWND>(wParam);
  // Once m_window is set, later dialogs such as message boxes keep their own procedure.
  if (self != nullptr && code == HCBT_CREATEWND && self->m_window == nullptr &&
      class_name(window) == L"#32770") {
    self->m_window = window;
    self->m_platform_procedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Previous_Procedure::procedure)));
  }
  return ::CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK Previous_Procedure::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Previous_Procedure *self = active;
  self->m_seen.push_back({message, wParam, lParam});
  // Comes after the recording and before the answers, so it wins over an answer set for WM_CREATE.
  if (message == WM_CREATE && self->m_fail_create) return -1;
  for (const Answer &a : self->m_answers)
    if (a.message == message) return a.result;
  return ::CallWindowProcW(self->m_platform_procedure, window, message, wParam, lParam);
}
