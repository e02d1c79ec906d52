// The program's entry point: runs the one global application object.
#include "framework/win_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  CWinApp *app = AfxGetApp();
  if (app == nullptr) {
    ::MessageBoxW(nullptr, L"This program has no application object.", nullptr, MB_OK | MB_ICONERROR);
    return 1;
  }
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
