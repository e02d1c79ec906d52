#include "ui/veltrane_app.h"

#include "ui/veltrane_dlg.h"

#include <commctrl.h>

CVeltraneApp theApp;

BEGIN_MESSAGE_MAP(CVeltraneApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVeltraneApp::CVeltraneApp() = default;

CVeltraneApp::~CVeltraneApp() = default;

BOOL CVeltraneApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);

  CWinApp::InitInstance();
  AfxEnableControlContainer();
  SetRegistryKey(L"로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");

  {
    CVeltraneDlg dlg;
    m_pMainWnd = &dlg;
    // Closing with OK or with Cancel ends the program alike.
    dlg.DoModal();
  }
  m_pMainWnd = nullptr;
  // No message loop of our own: the program ends here.
  return FALSE;
}
