// The application object: one global instance per program, started by the entry point.
#pragma once

#include "framework/cmd_target.h"

#include <string>

class CWnd;

// The help command.
#define ID_HELP 0xE146

class CWinApp : public CCmdTarget {
public:
  DECLARE_DYNAMIC(CWinApp)

  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp &) = delete;
  CWinApp &operator=(const CWinApp &) = delete;

  // Overrides.
  // Called once by the entry point; FALSE ends the program without a message loop.
  virtual BOOL InitInstance();
  // Called after InitInstance returned TRUE: the message loop, until WM_QUIT.
  virtual int Run();
  // Called last; its result is the process exit code.
  virtual int ExitInstance();

  // Names the registry key the application's settings would live under. The
  // program keeps no settings, so nothing is written anywhere: the name is only
  // recorded. It stays because start-up names its key by calling it, and the
  // record shows that it did.
  void SetRegistryKey(LPCWSTR company);

  // Handlers.
  // Called for ID_HELP. The program ships no help file, so the command ends here
  // rather than reaching a window as an unknown command.
  void OnHelp();

  CWnd *m_pMainWnd = nullptr;
  LPCWSTR m_pszRegistryKey = nullptr;

protected:
  DECLARE_MESSAGE_MAP()

private:
  std::wstring m_registryKey;
  int m_exitCode = 0;
};

// The application object, or null before it is constructed and after it is destroyed.
CWinApp *AfxGetApp();

// The module whose resources the dialogs, strings and icons come from: the executable.
HINSTANCE AfxGetResourceHandle();

// Asks that dialogs may host ActiveX controls. The framework's dialogs create
// the platform's own controls only, which need no container, so this only
// records the request. It stays because start-up calls it by name, and the
// record (AfxIsControlContainerEnabled) shows that it did.
void AfxEnableControlContainer();
bool AfxIsControlContainerEnabled();
