#include "input.h"

#include "shown.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace e2e
{

namespace
{

// What one attempt at a step came to: taken effect, seen not to have
// happened (so sent again), or something else that no redo mends.
enum class Outcome { Done, Dropped, Failed };

bool Redo(const std::function<Outcome()> &step)
{
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const Outcome outcome = step();
        if (outcome != Outcome::Dropped)
            return outcome == Outcome::Done;
    }
    return false;
}

// A step seen not to have happened, said in the log (it is sent again
// unless that was its last try), so that a run shows how often the platform
// dropped one.
Outcome Dropped(const std::string &what)
{
    std::printf("[ dropped  ] %s\n", what.c_str());
    return Outcome::Dropped;
}

// A control for the log: its identifier and class.
std::string Named(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return "control " + std::to_string(GetDlgCtrlID(window)) + " (" + name + ")";
}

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

void Send(std::vector<INPUT> &inputs)
{
    if (!inputs.empty())
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    inputs.clear();
}

void SendKey(WORD vk, bool up)
{
    INPUT in = KeyInput(vk, up);
    SendInput(1, &in, sizeof in);
}

// The key state of the desktop, which the platform keeps in the order the
// input is queued in: a modifier shown held as a key goes down is held for
// whoever reads that key.
bool IsHeld(WORD vk)
{
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// vk pressed with modifier held; true when the modifier was seen held as
// vk went down.
bool Chord(WORD modifier, WORD vk)
{
    SendKey(modifier, false);
    bool held = WaitFor([&] { return IsHeld(modifier); });
    SendKey(vk, false);
    held = held && WaitFor([&] { return IsHeld(vk); }) && IsHeld(modifier);
    SendKey(vk, true);
    SendKey(modifier, true);
    WaitFor([&] { return !IsHeld(vk) && !IsHeld(modifier); });
    return held;
}

// End, Shift+Home and Delete, each seen to take effect: the caret at the
// end, the whole text selected, the text gone. Home alone, as a lost Shift
// leaves it, selects nothing: that is sent again.
Outcome Clear(HWND edit)
{
    const std::string text = TextOf(edit);
    if (text.empty())
        return Outcome::Done;
    const auto length = static_cast<WORD>(Characters(text));
    const auto at_end = static_cast<DWORD>(MAKELONG(length, length));
    PressKey(VK_END);
    if (!WaitFor([&] { return SelectionOf(edit) == at_end; }))
        return Outcome::Failed;
    Chord(VK_SHIFT, VK_HOME);
    if (!WaitFor([&] { return SelectionOf(edit) != at_end; }))
        return Outcome::Failed;
    if (SelectionOf(edit) != static_cast<DWORD>(MAKELONG(0, length)))
        return Dropped("Shift+Home selected nothing in " + Named(edit));
    PressKey(VK_DELETE);
    return WaitFor([&] { return TextOf(edit).empty(); }) ? Outcome::Done : Outcome::Failed;
}

bool PutOnClipboard(const std::string &text)
{
    if (!WaitFor([] { return OpenClipboard(nullptr) != 0; }))
        return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (memory != nullptr) {
        std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
    }
    const bool put = memory != nullptr && SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return put;
}

void SendMouse(int x, int y, DWORD button)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    // Rounded up: Wine truncates them back to pixels.
    auto normalise = [](int value, int extent) {
        return static_cast<LONG>((static_cast<long long>(value) * 65536 + extent - 1) / extent);
    };
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = normalise(x, w);
    in.mi.dy = normalise(y, h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    SendInput(1, &in, sizeof in);
}

// Each event carries the position, and the move is waited for before the
// button goes down: Wine moves the X pointer to follow SendInput, and the
// X server's report of an earlier move can arrive late and put the cursor
// back where the previous click was.
void MoveTo(int x, int y)
{
    auto at_target = [&] {
        POINT p;
        return GetCursorPos(&p) && p.x == x && p.y == y;
    };
    SendMouse(x, y, 0);
    int steady = 0;
    WaitFor([&] {
        steady = at_target() ? steady + 1 : 0;
        return steady >= 4;
    });
}

// The window that holds the mouse capture in control's thread: a button
// or an edit control takes it when the left button goes down on it.
HWND CaptureOf(HWND control)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const DWORD thread = GetWindowThreadProcessId(control, nullptr);
    return thread != 0 && GetGUIThreadInfo(thread, &gui) ? gui.hwndCapture : nullptr;
}

// A control, as a click's down lands on: a window that a box being
// opened holds the capture with is none.
bool IsControl(HWND window)
{
    return window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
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

std::string TextOf(HWND window)
{
    char buffer[1024];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, kWaitMs, &length))
        return "<no answer to WM_GETTEXT>";
    return std::string(buffer, length);
}

DWORD SelectionOf(HWND edit)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &result);
    return static_cast<DWORD>(result);
}

bool TypeText(const std::string &text)
{
    return TypeCharacters(Wide(text));
}

bool TypeCharacters(const std::wstring &text)
{
    std::vector<INPUT> run;
    bool held = true;
    for (wchar_t c : text) {
        SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
        if (scan == -1 || (HIBYTE(scan) & ~1) != 0) {
            // No key on the layout (such as an accented letter): the
            // platform's own path for typed characters without a key.
            run.push_back(UnicodeInput(c, false));
            run.push_back(UnicodeInput(c, true));
            continue;
        }
        const WORD vk = LOBYTE(scan);
        if ((HIBYTE(scan) & 1) == 0) {
            run.push_back(KeyInput(vk, false));
            run.push_back(KeyInput(vk, true));
            continue;
        }
        Send(run);
        held = Chord(VK_SHIFT, vk) && held;
    }
    Send(run);
    return held;
}

void PressKey(WORD vk)
{
    std::vector<INPUT> inputs{KeyInput(vk, false), KeyInput(vk, true)};
    Send(inputs);
}

bool PressCombo(WORD modifier, WORD vk)
{
    return Redo([&] {
        return Chord(modifier, vk) ? Outcome::Done
                                   : Dropped("a modifier was let go before the key after it");
    });
}

bool ReplaceText(HWND edit, const std::wstring &typed)
{
    const std::string shows = Ansi(typed);
    return Redo([&] {
        const Outcome cleared = Clear(edit);
        if (cleared != Outcome::Done)
            return cleared;
        if (TypeCharacters(typed))
            return WaitFor([&] { return TextOf(edit) == shows; }) ? Outcome::Done : Outcome::Failed;
        // A Shift let go: the text is typed to its end, and wrong unless
        // the character was typed before the Shift went.
        WaitFor([&] { return Characters(TextOf(edit)) >= Characters(shows); });
        return TextOf(edit) == shows
                   ? Outcome::Done
                   : Dropped("a Shift was let go while typing " + ShownBytes(shows, 40));
    });
}

bool Paste(HWND edit, const std::string &text)
{
    if (!PutOnClipboard(text))
        return false;
    return Redo([&] {
        // Empty before the paste, and again after a `v` typed in its place.
        const Outcome cleared = Clear(edit);
        if (cleared != Outcome::Done)
            return cleared;
        const bool held = Chord(VK_CONTROL, 'V');
        const bool changed = WaitFor([&] { return !TextOf(edit).empty(); });
        const std::string got = TextOf(edit);
        if (changed && text.compare(0, got.size(), got) == 0)
            return Outcome::Done;
        return held && got != "v"
                   ? Outcome::Failed
                   : Dropped("Ctrl+V left " + ShownBytes(got, 40) + " in " + Named(edit));
    });
}

bool ClickAt(int x, int y, HWND control, DWORD timeout_ms, const std::function<bool()> &instead)
{
    auto answered = [&] { return instead && instead(); };
    return Redo([&] {
        // The click before is over once its control has let the capture
        // go: a capture seen after the down is this click's.
        if (!WaitFor([&] { return CaptureOf(control) == nullptr || answered(); }))
            return Outcome::Failed;
        if (answered())
            return Outcome::Done;
        MoveTo(x, y);
        SendMouse(x, y, MOUSEEVENTF_LEFTDOWN);
        HWND landed = nullptr;
        WaitFor(
            [&] {
                landed = CaptureOf(control);
                return landed == control || IsControl(landed) || answered();
            },
            timeout_ms);
        // Let go where the click was meant: a button that took a stray
        // down is let go outside itself, which clicks nothing.
        SendMouse(x, y, MOUSEEVENTF_LEFTUP);
        if (landed == control || answered())
            return Outcome::Done;
        return IsControl(landed)
                   ? Dropped("a click meant for " + Named(control) + " landed on " + Named(landed))
                   : Outcome::Failed;
    });
}

bool Click(HWND control, DWORD timeout_ms, const std::function<bool()> &instead)
{
    RECT r;
    GetWindowRect(control, &r);
    return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, control, timeout_ms, instead);
}

}  // namespace e2e
