// A button of a dialog; holds only the window handle.
#pragma once

#include <windows.h>

class CButton {
public:
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }

  HWND m_hWnd = nullptr;
};
