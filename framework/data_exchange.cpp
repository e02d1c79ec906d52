/*
 * Finds the control to bind; a missing one leaves a debugger message and comes back as null.
 */
#include "framework/data_exchange.h"

#include "framework/wnd.h"

#include <cwchar>

HWND CDataExchange::PrepareCtrl(int id) const {
  HWND control = m_pDlgWnd->GetDlgItem(id);
  if (control == nullptr) {
    wchar_t message[80];
    std::swprintf(message, 80, L"Veltrane: the dialog has no control %d to bind\n", id);
    ::OutputDebugStringW(message);
  }
  return control;
}
