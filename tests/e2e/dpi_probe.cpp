// Prints the DPI and the screen size as a program that declares no DPI
// awareness, as Quobrix.exe, sees them: "DPI WIDTHxHEIGHT".
#include <windows.h>

#include <cstdio>

int main()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("%d %dx%d\n", dpi, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}
