/*
 * Asks the X server and the window manager about windows, and acts on them, by running xprop,
 * xdotool and shell helpers on the host and parsing the text they print. Each request goes through
 * RunX11; window ids are read by WindowIds and written by XId. Callers get an id for a Wine window
 * from XWindowOf first.
 */
#include "window_manager.h"

#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e
{

namespace
{

// A host command with the helpers of x11.sh.
bool RunX11(const std::string &command, std::string *output, std::string *why)
{
    // The && keeps the command from running when the helpers could not be loaded.
    return RunHostShell(". '" + HostSourceRoot() + "/tests/e2e/x11.sh' && " + command, why, output);
}

// The window ids in what xprop prints for a property of windows.
std::vector<unsigned long> WindowIds(const std::string &text)
{
    std::vector<unsigned long> ids;
    // strtoul stops at the comma after an id, so "0x1a00003, 0x1c00001" gives two ids; text
    // without "0x" gives none.
    for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        ids.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
    return ids;
}

}  // namespace

bool UnderWindowManager()
{
    return Environment("QUOBRIX_SETTING_DESKTOP") == "wm";
}

unsigned long XWindowOf(HWND window)
{
    return reinterpret_cast<unsigned long>(GetPropA(window, "__wine_x11_whole_window"));
}

std::string XId(unsigned long window)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

bool XStacking(std::vector<unsigned long> *bottom_to_top, std::string *why)
{
    std::string output;
    if (!RunX11("xprop -root -notype _NET_CLIENT_LIST_STACKING", &output, why))
        return false;
    *bottom_to_top = WindowIds(output);
    return true;
}

bool XActiveWindow(unsigned long *window, std::string *why)
{
    std::string output;
    if (!RunX11("xprop -root -notype _NET_ACTIVE_WINDOW", &output, why))
        return false;
    // No id in the output is a successful answer too, reported as window 0.
    const std::vector<unsigned long> ids = WindowIds(output);
    *window = ids.empty() ? 0 : ids.front();
    return true;
}

std::string XState(unsigned long window)
{
    std::string output, why;
    // A failure comes back as the text itself, so a caller comparing states sees the reason in its
    // message.
    if (!RunX11("window_state " + XId(window), &output, &why))
        return why;
    // For empty output the search gives npos, and npos + 1 wraps to 0, which yields an empty
    // string.
    return output.substr(0, output.find_last_not_of("\n") + 1);
}

bool XTitleButtons(unsigned long window, std::vector<RECT> *buttons, std::string *why)
{
    std::string output;
    if (!RunX11("title_bar_windows " + XId(window), &output, why))
        return false;
    // The buttons are the square windows; the frame's pieces are strips.
    buttons->clear();
    std::istringstream lines(output);
    long x, y, w, h;
    // Each window is four numbers: "100 20 16 16" becomes the rectangle 100, 20, 116, 36, whose
    // centre XClick finds at 108, 28.
    while (lines >> x >> y >> w >> h)
        if (w == h && w >= 8)
            buttons->push_back(RECT{x, y, x + w, y + h});
    return true;
}

bool XClick(const RECT &where, std::string *why)
{
    std::string output;
    return RunX11("xdotool mousemove --sync " + std::to_string((where.left + where.right) / 2) +
                      " " + std::to_string((where.top + where.bottom) / 2) + " click 1",
                  &output, why);
}

bool XActivate(unsigned long window, std::string *why)
{
    std::string output;
    // Success means that the command ran; XActiveWindow tells whether the window became active.
    return RunX11("xdotool windowactivate " + XId(window), &output, why);
}

}  // namespace e2e
