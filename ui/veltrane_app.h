// The application: starts the input window as the main window and ends when it closes.
#pragma once

#include "framework/framework.h"

class CVeltraneApp : public CWinApp {
public:
  CVeltraneApp();
  ~CVeltraneApp() override;

  // Overrides.
  // Called once at start-up: runs the input window; always FALSE, so the program
  // ends when that window closes.
  BOOL InitInstance() override;

protected:
  DECLARE_MESSAGE_MAP()
};

// The program's one application object.
extern CVeltraneApp theApp;
