// Waits until the Quobrix dialog is shown on the current desktop, then
// prints its window rectangle as X11 geometry (WxH+X+Y) for a screenshot.
//   wait_window.exe [TIMEOUT_MS]
// Exits 0 when the window is visible, 1 on time-out.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const DWORD timeout = argc > 1 ? static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)) : 30000;
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowA(nullptr, "Quobrix");
        RECT rect;
        if (window != nullptr && IsWindowVisible(window) && GetWindowRect(window, &rect)) {
            std::printf("%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top,
                        rect.left, rect.top);
            return 0;
        }
        if (GetTickCount() - start > timeout) {
            std::fprintf(stderr, "wait_window: no visible \"Quobrix\" window after %lu ms\n",
                         static_cast<unsigned long>(timeout));
            return 1;
        }
        Sleep(50);
    }
}
