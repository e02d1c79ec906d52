// A button of a dialog; holds only the window handle.
#pragma once

#include <windows.h>

class CButton {
public:
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  // Copies at most size - 1 characters and a terminator; returns the number copied.
  int GetWindowText(LPWSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE.
  int GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
  HWND GetSafeHwnd() const { return m_hWnd; }

  HWND m_hWnd = nullptr;
};
