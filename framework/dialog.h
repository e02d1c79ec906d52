// A modal dialog built by the platform from a dialog template in the program's resources.
#pragma once

#include "framework/wnd.h"

class CDialog : public CWnd {
public:
  DECLARE_DYNAMIC(CDialog)

  // Creates no window; DoModal does. A dialog has no parent of its own: the
  // application's main window owns it.
  explicit CDialog(UINT templateId);

  // Creates the window from the template, runs it until EndDialog and destroys
  // it. Returns what EndDialog was given, or -1 if the window could not be
  // created (among others when OnCreate returns -1; then nothing is shown).
  virtual INT_PTR DoModal();

  // Overrides.
  // Called once the controls exist, before the dialog shows: binds them through
  // DoDataExchange. Nonzero lets the platform focus the first control with a tab stop.
  virtual BOOL OnInitDialog();
  // Called for the OK command (Enter, an OK button): ends the dialog with IDOK.
  virtual void OnOK();
  // Called for the Cancel command (Escape, the close box): ends the dialog with IDCANCEL.
  virtual void OnCancel();

  void EndDialog(int result) { ::EndDialog(m_hWnd, result); }
  // Makes the push button `id` the default one: Enter clicks it wherever the
  // focus is, unless the focus is on another push button.
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }

protected:
  DECLARE_MESSAGE_MAP()

private:
  // Called for WM_INITDIALOG.
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  // The platform's dialog procedure: every message reaches our window procedure
  // first, so this one leaves all of them to the platform's dialog handling.
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

  UINT m_templateId;
};
