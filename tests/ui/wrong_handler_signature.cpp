// Compiled, not run: with WRONG_HANDLER set to a case number, a handler of the
// wrong signature is bound and the file must not compile; with 0 it must.
#include "framework/framework.h"

class Bound : public CDialog {
public:
  Bound() : CDialog(1) {}

protected:
  DECLARE_MESSAGE_MAP()

#if WRONG_HANDLER == 1
  void OnCreate(LPCREATESTRUCT); // must return int
#else
  int OnCreate(LPCREATESTRUCT) { return 0; }
#endif
#if WRONG_HANDLER == 2
  void OnActivate(UINT, HWND, BOOL); // the other window is a CWnd*
#else
  void OnActivate(UINT, CWnd *, BOOL) {}
#endif
#if WRONG_HANDLER == 3
  void OnSysCommand(UINT); // the second parameter is missing
#else
  void OnSysCommand(UINT, LPARAM) {}
#endif
#if WRONG_HANDLER == 4
  HWND OnQueryDragIcon(); // must return a cursor
#else
  HCURSOR OnQueryDragIcon() { return nullptr; }
#endif
#if WRONG_HANDLER == 5
  int OnPaint(); // must return nothing
#else
  void OnPaint() {}
#endif
#if WRONG_HANDLER == 6
  void OnGo(int); // a click carries no arguments
#else
  void OnGo() {}
#endif
#if WRONG_HANDLER == 7
  void OnMessage(WPARAM, LPARAM); // must return LRESULT
#else
  LRESULT OnMessage(WPARAM, LPARAM) { return 0; }
#endif
};

BEGIN_MESSAGE_MAP(Bound, CDialog)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_PAINT()
  ON_BN_CLICKED(1, &Bound::OnGo)
  ON_MESSAGE(WM_APP, &Bound::OnMessage)
END_MESSAGE_MAP()
