// Input synthesised as a user gives it: keystrokes and clicks through
// SendInput, and the conversions of text that typing needs.
//
// Each step is seen to take effect before the next is sent, as the
// platform shows it from outside the program: a modifier in the key state,
// a selection through EM_GETSEL, a text through WM_GETTEXT, a click by the
// mouse capture that its button's going down gives the control. Under load
// Wine can let a modifier go between its press and the key after it (End,
// Shift+Home, Delete acting as End, Home, Delete; Ctrl+V typing `v`), and in
// its virtual desktop a click can land on the control clicked before: a
// step seen not to have happened is undone where it left something and sent
// again, at most kTries times in all. What the program does with the input
// is never retried: that is for the tests to check.
#ifndef QUOBRIX_E2E_INPUT_H
#define QUOBRIX_E2E_INPUT_H

#include "wait.h"

#include <windows.h>

#include <functional>
#include <string>

namespace e2e
{

// Text between the system code page and UTF-16, converted as the
// platform converts it (a character outside the code page becomes what
// the code page's table maps it to).
std::wstring Wide(const std::string &text);
std::string Ansi(const std::wstring &text);
// Length in characters, as edit controls count positions.
inline size_t Characters(const std::string &text)
{
    return Wide(text).size();
}

// Window text through WM_GETTEXT, which reads the live text of a control in
// another process (GetWindowText would not).
std::string TextOf(HWND window);
// An edit control's selection through EM_GETSEL: LOWORD start, HIWORD end.
DWORD SelectionOf(HWND edit);

// How often a step seen not to have happened is sent in all.
constexpr int kTries = 3;

// Keys, sent to whatever has the focus. Typing gives false when a Shift it
// held for a character was seen let go before the character's key.
bool TypeText(const std::string &text);  // system code page bytes
bool TypeCharacters(const std::wstring &text);
void PressKey(WORD vk);  // down and up
// vk with modifier held, pressed again when the modifier was seen let go
// before vk went down: for keys whose press alone does no harm to redo
// (Shift+Tab, Alt+F4 where Tab and F4 change nothing).
bool PressCombo(WORD modifier, WORD vk);

// The focused edit control's text replaced by typing: End, Shift+Home,
// Delete and the characters, until it shows them as the system code page
// has them (Ansi). False when a step did not take effect.
bool ReplaceText(HWND edit, const std::wstring &typed);
// text put on the clipboard and pasted into the focused, empty edit
// control with Ctrl+V, until the field holds the start of it (the field may
// cut it short). False when no paste took effect.
bool Paste(HWND edit, const std::string &text);

// A click at a point (screen coordinates) meant for control: true once the
// button's going down landed on it, with its coming up sent after (a click
// waits for the one before to be over). A down that landed on another
// control is let go outside that control and the click made again. Ends
// early, true, when instead() holds (the program answered otherwise, such
// as with a warning box). timeout_ms bounds the wait for the down to land.
bool ClickAt(int x, int y, HWND control, DWORD timeout_ms = kWaitMs,
             const std::function<bool()> &instead = nullptr);
// The same at the middle of control.
bool Click(HWND control, DWORD timeout_ms = kWaitMs,
           const std::function<bool()> &instead = nullptr);

}  // namespace e2e

#endif
