// Puts a recording window procedure beneath the framework's on the next dialog
// window the thread creates, so a test can see what Default() passes on and
// can make the default processing of WM_CREATE fail.
#pragma once

#include <windows.h>

#include <vector>

class Previous_Procedure {
public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  // While it lives, the next dialog window the thread creates gets the recording
  // procedure. With `fail_create` that procedure answers WM_CREATE with -1.
  explicit Previous_Procedure(bool fail_create = false);
  ~Previous_Procedure();
  Previous_Procedure(const Previous_Procedure &) = delete;
  Previous_Procedure &operator=(const Previous_Procedure &) = delete;

  // The messages the recording procedure received, in order.
  const std::vector<Seen> &seen() const { return m_seen; }
  // What the recording procedure answers to `message` instead of passing it on.
  void answer(UINT message, LRESULT result) { m_answers.push_back({message, result}); }

private:
  struct Answer {
    UINT message;
    LRESULT result;
  };

  static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HHOOK m_hook;
  bool m_fail_create;
  HWND m_window = nullptr;
  WNDPROC m_platform_procedure = nullptr;
  std::vector<Seen> m_seen;
  std::vector<Answer> m_answers;
};
