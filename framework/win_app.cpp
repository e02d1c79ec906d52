#include "framework/win_app.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace {

CWinApp *the_app = nullptr;
bool control_container_enabled = false;

std::wstring ExecutableName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

} // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_appName(appName != nullptr ? appName : ExecutableName()) {
  m_pszAppName = m_appName.c_str();
  the_app = this;
}

CWinApp::~CWinApp() {
  if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg;
  BOOL got;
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
  m_pszRegistryKey = m_registryKey.c_str();
}

void CWinApp::OnHelp() {}

CWinApp *AfxGetApp() { return the_app; }

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleW(nullptr); }

HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleW(nullptr); }

void AfxEnableControlContainer() { control_container_enabled = true; }

bool AfxIsControlContainerEnabled() { return control_container_enabled; }
