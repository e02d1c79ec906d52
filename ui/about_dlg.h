// The About box: the program's name, version and rights notice.
#pragma once

#include "framework/framework.h"

class CAboutDlg : public CDialog {
public:
  CAboutDlg();
  ~CAboutDlg() override;

protected:
  DECLARE_MESSAGE_MAP()
};
