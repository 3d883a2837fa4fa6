/*
 * Turns text, key codes and screen positions into INPUT events and passes them to SendInput. Text
 * in the system code page is widened first, then each character becomes key events or, where no
 * plain or shifted key gives it, Unicode events. The keyboard events of one call go out as one
 * batch, while a click sends its move first and waits for the cursor. Nothing here returns whether
 * input arrived, so a caller has to look for its effect.
 */
#include "input.h"

#include "wait.h"

namespace e2e
{

namespace
{

INPUT KeyInput(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

INPUT UnicodeInput(wchar_t c, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return in;
}

// One SendInput call inserts the batch in sequence, so no other input falls between a Shift press
// and its release.
void Send(std::vector<INPUT> &inputs)
{
    if (!inputs.empty())
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Rounds up so that truncating gives the same pixel back: pixel 7 of 800 becomes 574, and 574 *
// 800 / 65536 is 7.007, while rounding to nearest gives 573 and pixel 6.
LONG Normalise(int value, int extent)
{
    return static_cast<LONG>((static_cast<long long>(value) * 65536 + extent - 1) / extent);
}

}  // namespace

std::wstring Wide(const std::string &text)
{
    std::wstring out(text.size(), L'\0');
    // One unit per byte is room enough. A two-byte character gives fewer units than bytes, so the
    // result is cut to the returned count.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Ansi(const std::wstring &text)
{
    const int size = static_cast<int>(text.size());
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr,
                                                            0, nullptr, nullptr)),
                    '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void TypeText(const std::string &text)
{
    TypeCharacters(Wide(text));
}

void TypeCharacters(const std::wstring &text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        // The high byte is the shift state, with 1 for Shift. Only Shift is pressed below, so a
        // character that needs Ctrl or Alt as well goes out as Unicode.
        SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
        if (scan == -1 || (HIBYTE(scan) & ~1) != 0) {
            // No key on the layout (such as an accented letter): the
            // platform's own path for typed characters without a key.
            inputs.push_back(UnicodeInput(c, false));
            inputs.push_back(UnicodeInput(c, true));
            continue;
        }
        const WORD vk = LOBYTE(scan);
        const bool shift = (HIBYTE(scan) & 1) != 0;
        if (shift)
            inputs.push_back(KeyInput(VK_SHIFT, false));
        inputs.push_back(KeyInput(vk, false));
        inputs.push_back(KeyInput(vk, true));
        if (shift)
            inputs.push_back(KeyInput(VK_SHIFT, true));
    }
    Send(inputs);
}

void PressKey(WORD vk)
{
    std::vector<INPUT> inputs{KeyInput(vk, false), KeyInput(vk, true)};
    Send(inputs);
}

void PressCombo(WORD modifier, WORD vk)
{
    std::vector<INPUT> inputs{KeyInput(modifier, false), KeyInput(vk, false), KeyInput(vk, true),
                              KeyInput(modifier, true)};
    Send(inputs);
}

// Each event carries the position, and the move is waited for before the
// button goes down: Wine moves the X pointer to follow SendInput, and the
// X server's report of an earlier move can arrive late and put the cursor
// back where the previous click was.
void ClickAt(int x, int y)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    const DWORD buttons[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = Normalise(x, w);
        inputs[i].mi.dy = Normalise(y, h);
        inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons[i];
    }
    auto at_target = [&] {
        POINT p;
        return GetCursorPos(&p) && p.x == x && p.y == y;
    };
    SendInput(1, &inputs[0], sizeof(INPUT));
    int steady = 0;
    // Four polls in a row must find the cursor on target; a late report of an earlier position
    // restarts the count.
    WaitFor([&] {
        steady = at_target() ? steady + 1 : 0;
        return steady >= 4;
    });
    SendInput(2, &inputs[1], sizeof(INPUT));
}

void ClickCenter(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace e2e
