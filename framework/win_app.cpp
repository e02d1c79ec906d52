/*
 * Registers the application object on construction, where AfxGetApp finds it, and runs the message
 * loop, whose outcome reaches the caller through m_exitCode and ExitInstance.
 */
#include "framework/win_app.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace {

CWinApp *s_app = nullptr;
bool s_controlContainerEnabled = false;

} // namespace

CWinApp::CWinApp() { s_app = this; }

CWinApp::~CWinApp() {
  if (s_app == this) s_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg;
  BOOL got;
  // GetMessageW returns -1 on failure, which a plain truth test would take for a message.
  while ((got = ::GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  m_exitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_exitCode; }

void CWinApp::SetRegistryKey(LPCWSTR company) {
  m_registryKey = company != nullptr ? company : L"";
  // Points into m_registryKey, so it must be set again after each assignment, which may move the
  // buffer.
  m_pszRegistryKey = m_registryKey.c_str();
}

void CWinApp::OnHelp() {}

CWinApp *AfxGetApp() { return s_app; }

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleW(nullptr); }

void AfxEnableControlContainer() { s_controlContainerEnabled = true; }

bool AfxIsControlContainerEnabled() { return s_controlContainerEnabled; }
