// A window of the program: an object attached to a window handle whose messages
// go through the object's message map and otherwise to the window's previous
// procedure.
#pragma once

#include "framework/cmd_target.h"

#include <string>

class CDataExchange;

class CWnd : public CCmdTarget {
public:
  DECLARE_DYNAMIC(CWnd)

  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd &) = delete;
  CWnd &operator=(const CWnd &) = delete;

  // The object attached to the window, or null for a window the program does not wrap.
  static CWnd *FromHandle(HWND hWnd);

  // Passes the message now being handled to the window's previous procedure and
  // returns its result. Only valid inside a handler.
  LRESULT Default();

  // Overrides.
  // The dispatcher: the message map, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's previous procedure.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Binds controls and exchanges values between them and members; nothing by default.
  virtual void DoDataExchange(CDataExchange *pDX);
  // Runs DoDataExchange: from the controls when `saveAndValidate`, else to them.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // One Win32 call each, on this window.
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
  // Modal, owned by this window.
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK) {
    return ::MessageBoxW(m_hWnd, text, caption, type);
  }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  // Returns the window's previous icon of that size.
  HICON SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }

  // The whole text of a control, however long.
  std::wstring GetDlgItemText(int id) const;
  // The control's text read as a signed whole number by ParseDlgItemInt's rule;
  // 0, and FALSE in *translated, when it does not translate.
  int GetDlgItemInt(int id, BOOL *translated = nullptr) const;

  HWND m_hWnd = nullptr;

protected:
  DECLARE_MESSAGE_MAP()

  // Overrides.
  // Called for WM_COMMAND: the map first, then a command (not a control
  // notification) that the window leaves alone goes to the application.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  // Handlers with a default of their own.
  // Called when the window needs painting; lets the previous procedure paint.
  void OnPaint();

  // Attaches this object to the next dialog window that the calling thread
  // creates, so that it sees WM_NCCREATE and WM_CREATE; ended by the attachment
  // itself or by EndHookCreation, whichever comes first.
  void BeginHookCreation();
  static void EndHookCreation();

private:
  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  void Attach(HWND hWnd);
  void Detach();
  static LRESULT CALLBACK WindowProcThunk(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);

  WNDPROC m_previousProc = nullptr;
  CurrentMessage m_current{};
};

namespace framework_detail {

// ON_WM_CREATE: int OnCreate(LPCREATESTRUCT)
template <class T, auto Handler> struct CreateBinding {
  static_assert(WrongSignature<decltype(Handler)>, "OnCreate must be: int OnCreate(LPCREATESTRUCT)");
};
template <class T, class C, int (C::*Handler)(LPCREATESTRUCT)> struct CreateBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM, LPARAM lParam) {
    return (TargetAs<T, C>(target).*Handler)(reinterpret_cast<LPCREATESTRUCT>(lParam));
  }
};

// ON_WM_ACTIVATE: void OnActivate(UINT state, CWnd* other, BOOL minimized)
template <class T, auto Handler> struct ActivateBinding {
  static_assert(WrongSignature<decltype(Handler)>,
                "OnActivate must be: void OnActivate(UINT state, CWnd* other, BOOL minimized)");
};
template <class T, class C, void (C::*Handler)(UINT, CWnd *, BOOL)> struct ActivateBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM wParam, LPARAM lParam) {
    (TargetAs<T, C>(target).*Handler)(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                      HIWORD(wParam) != 0);
    return 0;
  }
};

// ON_WM_SYSCOMMAND: void OnSysCommand(UINT id, LPARAM lParam)
template <class T, auto Handler> struct SysCommandBinding {
  static_assert(WrongSignature<decltype(Handler)>,
                "OnSysCommand must be: void OnSysCommand(UINT id, LPARAM lParam)");
};
template <class T, class C, void (C::*Handler)(UINT, LPARAM)> struct SysCommandBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM wParam, LPARAM lParam) {
    (TargetAs<T, C>(target).*Handler)(static_cast<UINT>(wParam), lParam);
    return 0;
  }
};

// ON_WM_PAINT: void OnPaint()
template <class T, auto Handler> struct PaintBinding {
  static_assert(WrongSignature<decltype(Handler)>, "OnPaint must be: void OnPaint()");
};
template <class T, class C, void (C::*Handler)()> struct PaintBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM, LPARAM) {
    (TargetAs<T, C>(target).*Handler)();
    return 0;
  }
};

// ON_WM_QUERYDRAGICON: HCURSOR OnQueryDragIcon()
template <class T, auto Handler> struct QueryDragIconBinding {
  static_assert(WrongSignature<decltype(Handler)>, "OnQueryDragIcon must be: HCURSOR OnQueryDragIcon()");
};
template <class T, class C, HCURSOR (C::*Handler)()> struct QueryDragIconBinding<T, Handler> {
  static LRESULT Call(CCmdTarget &target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((TargetAs<T, C>(target).*Handler)());
  }
};

} // namespace framework_detail

#define ON_WM_CREATE()                                                                                       \
  {WM_CREATE, 0, 0, &framework_detail::CreateBinding<ThisClass, &ThisClass::OnCreate>::Call},
#define ON_WM_ACTIVATE()                                                                                     \
  {WM_ACTIVATE, 0, 0, &framework_detail::ActivateBinding<ThisClass, &ThisClass::OnActivate>::Call},
#define ON_WM_SYSCOMMAND()                                                                                   \
  {WM_SYSCOMMAND, 0, 0, &framework_detail::SysCommandBinding<ThisClass, &ThisClass::OnSysCommand>::Call},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &framework_detail::PaintBinding<ThisClass, &ThisClass::OnPaint>::Call},
#define ON_WM_QUERYDRAGICON()                                                                                \
  {WM_QUERYDRAGICON, 0, 0,                                                                                   \
   &framework_detail::QueryDragIconBinding<ThisClass, &ThisClass::OnQueryDragIcon>::Call},
