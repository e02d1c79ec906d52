/*
 * Runs a modal dialog from its template: members go to the controls when it opens and come back on
 * OK, which closes it only if UpdateData succeeds; Cancel closes it without reading the controls.
 */
#include "framework/dialog.h"

#include "framework/win_app.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

INT_PTR CDialog::DoModal() {
  HWND owner = nullptr;
  CWinApp *app = AfxGetApp();
  // A dialog that is itself the main window cannot be its own owner, so it runs without one.
  if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this)
    owner = app->m_pMainWnd->m_hWnd;
  BeginHookCreation();
  const INT_PTR result = ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_templateId), owner,
                                           &CDialog::DialogProc, 0);
  // The hook is normally gone already; not if the template could not be loaded.
  EndHookCreation();
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// FALSE leaves each message that arrives here to the dialog manager's default handling.
INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
