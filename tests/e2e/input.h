// Input synthesised as a user gives it: keystrokes and clicks through
// SendInput, and the conversions of text that typing needs.
#ifndef QUOBRIX_E2E_INPUT_H
#define QUOBRIX_E2E_INPUT_H

#include <windows.h>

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

// Keyboard and mouse input through SendInput.
void TypeText(const std::string &text);  // system code page bytes
void TypeCharacters(const std::wstring &text);
void PressKey(WORD vk);  // down and up
void PressCombo(WORD modifier, WORD vk);
void ClickAt(int x, int y);  // screen coordinates
void ClickCenter(HWND window);

}  // namespace e2e

#endif
