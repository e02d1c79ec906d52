/*
 * Feeds test callbacks into a running modal loop, one per timer tick. run_steps keeps the list in
 * a local record, publishes it through the thread-local current_run, arms the first timer and only
 * then enters the loop; run_next_step executes one callback and arms the timer for the next. A
 * guard added behind the caller's steps ends dialogs left open, so a forgotten close fails the
 * test instead of blocking it. The other functions find windows, read their texts and classes, and
 * post input, which stays queued for the modal loop to handle.
 */
#include "tests/ui/modal_steps.h"

#include "framework/dialog.h"

#include <gtest/gtest.h>

namespace {

struct Step_Run {
  std::vector<Modal_Step> steps;
  std::size_t next = 0;
  UINT_PTR timer = 0;
  CDialog *awaited = nullptr; // the first step waits until it shows
  ULONGLONG started = 0;
};

// Points at a record on the stack of run_steps, which puts the previous value back before it
// returns, so runs can nest.
thread_local Step_Run *current_run = nullptr;

// A dialog that never shows must not hang the test program; a fresh Wine
// prefix on a busy machine can take seconds.
constexpr ULONGLONG show_limit_ms = 30000;
constexpr UINT show_poll_ms = 10;

bool shown(const CDialog &dlg) { return dlg.m_hWnd != nullptr && ::IsWindowVisible(dlg.m_hWnd); }

// The timer belongs to no window, so SetTimer chooses its id. It would repeat, hence the kill
// before anything else.
void CALLBACK run_next_step(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  Step_Run *run = current_run;
  if (run == nullptr || run->next >= run->steps.size()) return;
  if (run->awaited != nullptr && !shown(*run->awaited)) {
    if (::GetTickCount64() - run->started < show_limit_ms) {
      run->timer = ::SetTimer(nullptr, 0, show_poll_ms, &run_next_step);
      return;
    }
    ADD_FAILURE() << "the dialog did not show within " << show_limit_ms / 1000 << " s";
    // Skips the remaining steps and the guard, and also satisfies the count check in run_steps, so
    // the timeout is the one failure reported here.
    run->next = run->steps.size();
    if (run->awaited->m_hWnd != nullptr) ::EndDialog(run->awaited->m_hWnd, IDABORT);
    return;
  }
  run->awaited = nullptr;
  const Modal_Step step = run->steps[run->next++];
  // Nothing is pending while the step runs; run_steps takes zero to mean there is no timer to
  // kill.
  run->timer = 0;
  step();
  // Scheduled after the step, so the step's posted messages come first: a
  // timer message is only made when nothing else is waiting.
  if (run == current_run && run->next < run->steps.size())
    run->timer = ::SetTimer(nullptr, 0, 0, &run_next_step);
}

BOOL CALLBACK close_leftover(HWND window, LPARAM found) {
  if (::IsWindowVisible(window) && class_name(window) == L"#32770") {
    *reinterpret_cast<int *>(found) += 1;
    ::EndDialog(window, IDABORT);
  }
  return TRUE;
}

INT_PTR run_steps(const std::function<INT_PTR()> &run, std::vector<Modal_Step> steps, CDialog *awaited) {
  Step_Run state{std::move(steps), 0, 0, awaited, ::GetTickCount64()};
  // Counted before the guard joins: two steps make `given` 2 and the list 3 long, so `next` passes
  // at 2 or 3.
  const std::size_t given = state.steps.size();
  // The guard, which only runs if a modal loop still runs after the last step:
  // whatever is still open then is a failure.
  state.steps.push_back([] {
    int leftovers = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &close_leftover, reinterpret_cast<LPARAM>(&leftovers));
    EXPECT_EQ(leftovers, 0) << "a window was still open after the last step";
  });
  Step_Run *outer = current_run;
  current_run = &state;
  state.timer = ::SetTimer(nullptr, 0, 0, &run_next_step);
  const INT_PTR result = run();
  // A step still waiting must not fire inside the next test's loop.
  if (state.timer != 0) ::KillTimer(nullptr, state.timer);
  current_run = outer;
  EXPECT_GE(state.next, given) << "the modal loop ended before every step ran";
  return result;
}

} // namespace

INT_PTR run_with_steps(const std::function<INT_PTR()> &run, std::vector<Modal_Step> steps) {
  return run_steps(run, std::move(steps), nullptr);
}

INT_PTR run_modal(CDialog &dlg, std::vector<Modal_Step> steps) {
  return run_steps([&dlg] { return dlg.DoModal(); }, std::move(steps), &dlg);
}

namespace {

struct Owned_Search {
  HWND owner;
  HWND found;
};

BOOL CALLBACK match_owned(HWND window, LPARAM search_ptr) {
  auto *search = reinterpret_cast<Owned_Search *>(search_ptr);
  if (::GetWindow(window, GW_OWNER) == search->owner && class_name(window) == L"#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

} // namespace

HWND find_owned_dialog(HWND owner) {
  Owned_Search search{owner, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &match_owned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring window_text(HWND window) {
  // One extra place for the terminator: "abc" gets four characters and the resize cuts back to the
  // three copied. A null window gives an empty text.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring item_text(HWND dialog, int id) { return window_text(::GetDlgItem(dialog, id)); }

std::wstring class_name(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> child_windows(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// The lParam 1 is a repeat count of one; on WM_KEYUP, bits 30 and 31 say the key was down and is
// now released.
void post_key(HWND fallback, UINT key) {
  HWND target = ::GetFocus();
  if (target == nullptr) target = fallback;
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

void post_click(HWND dialog, int button_id) {
  ::PostMessageW(::GetDlgItem(dialog, button_id), BM_CLICK, 0, 0);
}

std::string narrow(const std::wstring &text) {
  // WideCharToMultiByte fails on a length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
  return out;
}
