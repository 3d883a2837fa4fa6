// The X display under the Wine windows, and the window manager where a
// setting has one, as the driver reaches them: through host commands
// (tests/e2e/x11.sh), as a user's window manager sees and works the X
// windows that Wine makes.
#ifndef QUOBRIX_E2E_WINDOW_MANAGER_H
#define QUOBRIX_E2E_WINDOW_MANAGER_H

#include <windows.h>

#include <string>
#include <vector>

namespace e2e
{

// Whether this setting runs under a window manager rather than in Wine's
// virtual desktop (QUOBRIX_SETTING_DESKTOP, from tools/e2e.sh).
bool UnderWindowManager();

// The X window that Wine made for a top-level window; 0 when none.
unsigned long XWindowOf(HWND window);

// The window manager's client windows from bottom to top
// (_NET_CLIENT_LIST_STACKING), and the one it made active
// (_NET_ACTIVE_WINDOW); false with a reason.
bool XStacking(std::vector<unsigned long> *bottom_to_top, std::string *why);
bool XActiveWindow(unsigned long *window, std::string *why);

// The ICCCM state and the map state of an X window, as "Normal IsViewable"
// or "Iconic IsUnMapped".
std::string XState(unsigned long window);

// The window manager's buttons in the title bar of its frame around an X
// window, left to right, as rectangles on the screen.
bool XTitleButtons(unsigned long window, std::vector<RECT> *buttons, std::string *why);

// A click of the real X pointer, which the window manager receives (a
// click through SendInput stays inside Wine); and the request to activate a
// window that a taskbar or window list sends.
bool XClick(const RECT &where, std::string *why);
bool XActivate(unsigned long window, std::string *why);

// An X window id as xprop and xwininfo write it.
std::string XId(unsigned long window);

}  // namespace e2e

#endif
