#include "framework/wnd.h"

#include "framework/data_exchange.h"
#include "framework/dlg_item_int.h"
#include "framework/win_app.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The window property that holds the attached object.
constexpr wchar_t s_objectProperty[] = L"Veltrane.CWnd";

// The creation that BeginHookCreation announced, for this thread only: a
// window's creation runs on the thread that asked for it.
thread_local CWnd *s_pendingWindow = nullptr;
thread_local HHOOK s_creationHook = nullptr;

bool IsDialogWindow(HWND hWnd) {
  wchar_t name[16] = {};
  return ::GetClassNameW(hWnd, name, 16) > 0 && ::lstrcmpW(name, L"#32770") == 0;
}

} // namespace

CWnd::~CWnd() {
  // A window must not outlive the object its procedure dispatches to.
  if (m_hWnd != nullptr) Detach();
}

CWnd *CWnd::FromHandle(HWND hWnd) {
  return hWnd != nullptr ? static_cast<CWnd *>(::GetPropW(hWnd, s_objectProperty)) : nullptr;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_previousProc != nullptr) return ::CallWindowProcW(m_previousProc, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  const MessageEntry *entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
  if (entry != nullptr) return entry->handler(*this, wParam, lParam);
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (OnCmdMsg(id, code)) return TRUE;
  // Codes 0 and 1 are commands (menu or button, accelerator); others are
  // notifications that only the window itself can make sense of.
  CWinApp *app = AfxGetApp();
  if (code <= 1 && app != nullptr) return app->OnCmdMsg(id, 0);
  return FALSE;
}

void CWnd::DoDataExchange(CDataExchange *) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

std::wstring CWnd::GetDlgItemText(int id) const {
  HWND item = GetDlgItem(id);
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(item)), L'\0');
  if (!text.empty()) {
    const int copied = ::GetWindowTextW(item, text.data(), static_cast<int>(text.size()) + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  }
  return text;
}

// Not the platform's own reading: under Wine it cuts a long text short and,
// once a number beyond the range has been read, refuses the range's two ends
// for the rest of the process. The text is read whole and translated here.
int CWnd::GetDlgItemInt(int id, BOOL *translated) const {
  const std::optional<int> value = ParseDlgItemInt(GetDlgItemText(id));
  if (translated != nullptr) *translated = value.has_value();
  return value.value_or(0);
}

void CWnd::OnPaint() { Default(); }

void CWnd::Attach(HWND hWnd) {
  m_hWnd = hWnd;
  ::SetPropW(hWnd, s_objectProperty, this);
  m_previousProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcThunk)));
}

void CWnd::Detach() {
  // Only undo the subclassing if nobody subclassed the window after us;
  // otherwise their procedure would lose its successor.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &CWnd::WindowProcThunk)
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
  ::RemovePropW(m_hWnd, s_objectProperty);
  m_hWnd = nullptr;
  m_previousProc = nullptr;
}

LRESULT CALLBACK CWnd::WindowProcThunk(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd *wnd = FromHandle(hWnd);
  if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  // Handlers may send messages to their own window; each level keeps its own
  // current message for Default().
  const CurrentMessage outer = wnd->m_current;
  wnd->m_current = {message, wParam, lParam};
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  wnd->m_current = outer;
  if (message == WM_NCDESTROY && wnd->m_hWnd == hWnd) wnd->Detach();
  return result;
}

void CWnd::BeginHookCreation() {
  EndHookCreation();
  s_pendingWindow = this;
  s_creationHook = ::SetWindowsHookExW(WH_CBT, &CWnd::CreationHook, nullptr, ::GetCurrentThreadId());
}

void CWnd::EndHookCreation() {
  if (s_creationHook != nullptr) ::UnhookWindowsHookEx(s_creationHook);
  s_creationHook = nullptr;
  s_pendingWindow = nullptr;
}

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  // Older hooks run first, so that a procedure they put on the window sits
  // beneath ours and Default() reaches it.
  const LRESULT result = ::CallNextHookEx(s_creationHook, code, wParam, lParam);
  HWND hWnd = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_CREATEWND && result == 0 && s_pendingWindow != nullptr && IsDialogWindow(hWnd)) {
    CWnd *wnd = s_pendingWindow;
    EndHookCreation();
    wnd->Attach(hWnd);
  }
  return result;
}
