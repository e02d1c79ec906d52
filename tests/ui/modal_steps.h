// Drives modal windows from inside their own message loops.
//
// Each step runs from a one-shot thread timer, after everything posted before it
// has been handled, so it runs inside whichever modal loop is innermost at that
// moment: a step that posts a click opening a message box is followed by a step
// that runs inside the message box's loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CDialog;

using Modal_Step = std::function<void()>;

// Starts the steps once the calling thread next waits for messages, then runs
// `run` (which enters a modal loop) and returns its result. If a window of the
// thread is still open after the last step, it is ended and the test fails.
INT_PTR run_with_steps(const std::function<INT_PTR()> &run, std::vector<Modal_Step> steps);

// The same for dlg.DoModal(), with the first step held back until the dialog
// shows: a template without WS_VISIBLE shows only once its modal loop first
// runs out of messages, and a step may come before that. A dialog that never
// shows fails the test and is ended.
INT_PTR run_modal(CDialog &dlg, std::vector<Modal_Step> steps);

// The dialog-class window (#32770) of this thread that `owner` owns; null if none.
HWND find_owned_dialog(HWND owner);

std::wstring window_text(HWND window);
std::wstring item_text(HWND dialog, int id);
std::wstring class_name(HWND window);

// The direct children of a window, in template (Z) order.
std::vector<HWND> child_windows(HWND parent);

// Posts a key press to the window that has the focus (or `fallback`), the way
// the modal loop's keyboard handling receives it.
void post_key(HWND fallback, UINT key);

// Posts a click to a dialog's button (BM_CLICK): the button changes its own
// state, as a radio button does, and notifies the dialog.
void post_click(HWND dialog, int button_id);

// Turns a UTF-16 text into UTF-8 for readable test messages.
std::string narrow(const std::wstring &text);
