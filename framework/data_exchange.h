// The context of one data exchange between a dialog's controls and its members.
#pragma once

#include <windows.h>

class CWnd;

class CDataExchange {
public:
  CDataExchange(CWnd *dialog, BOOL saveAndValidate)
      : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

  // The dialog's control with this identifier; reports a missing one to the debugger.
  HWND PrepareCtrl(int id) const;

  CWnd *m_pDlgWnd;
  BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
};

// Binds a control wrapper (CComboBox, CButton) to the dialog's control `id`.
// Every exchange binds again, so a dialog object run twice holds the new window's control.
template <class Control> void DDX_Control(CDataExchange *pDX, int id, Control &control) {
  control.m_hWnd = pDX->PrepareCtrl(id);
}
