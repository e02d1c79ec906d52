// A drop-down list of a dialog; holds only the window handle.
#pragma once

#include <windows.h>

class CComboBox {
public:
  // Position of the new entry (in a sorted list, where it was sorted to), CB_ERR or CB_ERRSPACE.
  int AddString(LPCWSTR text) { return Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  // Position of the selection, CB_ERR (-1) when nothing is selected.
  int GetCurSel() const { return Send(CB_GETCURSEL, 0, 0); }
  // -1 clears the selection; returns CB_ERR for a position past the end.
  int SetCurSel(int position) { return Send(CB_SETCURSEL, static_cast<WPARAM>(position), 0); }

  HWND m_hWnd = nullptr;

private:
  int Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return static_cast<int>(::SendMessageW(m_hWnd, message, wParam, lParam));
  }
};
