#include "harness.h"

#include "determinant.h"
#include "shown.h"
#include "windows_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace e2e
{

bool WaitFor(const std::function<bool()> &pred, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred())
            return true;
        if (GetTickCount() - start > timeout_ms)
            return pred();
        Sleep(5);
    }
}

std::string QuobrixPath()
{
    return Environment("QUOBRIX_PROGRAM");
}

std::string Show(const std::string &text)
{
    return ShownBytes(text, 40);
}

std::string Describe(const Texts &texts)
{
    std::string out;
    for (size_t k = 0; k < texts.size(); ++k)
        out += Show(texts[k]) + (k == 8 ? "" : k % 3 == 2 ? " / " : " ");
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

std::string ClassOf(HWND window)
{
    char name[64];
    int n = GetClassNameA(window, name, sizeof name);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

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

void Send(std::vector<INPUT> &inputs)
{
    if (!inputs.empty())
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

LONG Normalise(int value, int extent)
{
    return static_cast<LONG>((static_cast<long long>(value) * 65536 + extent - 1) / extent);
}

}  // namespace

std::wstring Wide(const std::string &text)
{
    std::wstring out(text.size(), L'\0');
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

namespace
{

struct Search {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

bool IsMainDialog(HWND window)
{
    return ClassOf(window) == "#32770" && GetWindow(window, GW_OWNER) == nullptr;
}

}  // namespace

std::vector<HWND> Quobrix::Windows() const
{
    Search search{info_.dwProcessId, {}};
    EnumWindows(AddVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Quobrix::Quobrix(const Options &options)
{
    const std::string exe = QuobrixPath();
    std::string command = "\"" + exe + "\"";
    if (!options.arguments.empty())
        command += " " + options.arguments;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (options.set_show) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = options.show;
    }
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
        failure_ = "CreateProcess(" + exe + ") failed, error " + std::to_string(GetLastError());
        info_ = {};
        return;
    }
    HWND found = nullptr;
    const bool shown = WaitFor([&] {
        for (HWND window : Windows())
            if (found == nullptr && IsMainDialog(window))
                found = window;
        return found != nullptr || !running();
    });
    if (!shown || found == nullptr) {
        failure_ = running() ? "no visible Quobrix dialog within " + std::to_string(kWaitMs) + " ms"
                             : "Quobrix.exe ended before showing its dialog";
        return;
    }
    // Keystrokes go to the foreground window; a fresh window must get
    // there on its own.
    if (!WaitFor([&] { return GetForegroundWindow() == found; })) {
        failure_ = std::string("the Quobrix dialog did not become the foreground window (") +
                   (IsIconic(found) ? "minimized" : "not minimized") + ", " +
                   (IsZoomed(found) ? "maximized" : "not maximized") + ")";
        return;
    }
    dialog_ = found;
    thread_id_ = GetWindowThreadProcessId(dialog_, nullptr);
}

Quobrix::~Quobrix()
{
    if (info_.hProcess == nullptr)
        return;
    if (running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, kWaitMs);
    }
    // The next test's window must not appear while this one is still on
    // the desktop, or it could come up behind it.
    WaitFor([&] { return dialog_ == nullptr || !IsWindow(dialog_); });
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Quobrix::running() const
{
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND Quobrix::Focus() const
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(thread_id_, &gui))
        return nullptr;
    return gui.hwndFocus;
}

std::string Quobrix::FocusName() const
{
    return ControlName(dialog_, Focus());
}

DWORD Quobrix::Selection(int id) const
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(item(id), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &result);
    return static_cast<DWORD>(result);
}

HWND Quobrix::OwnedPopup() const
{
    const std::vector<HWND> popups = Popups();
    return popups.empty() ? nullptr : popups.front();
}

std::vector<HWND> Quobrix::Popups() const
{
    std::vector<HWND> popups = Windows();
    popups.erase(std::remove(popups.begin(), popups.end(), dialog_), popups.end());
    return popups;
}

bool Quobrix::SetText(int id, const std::string &text) const
{
    DWORD_PTR ignored;
    return SendMessageTimeoutA(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, kWaitMs, &ignored) != 0;
}

bool Quobrix::SetAll(const Texts &texts, std::string *why) const
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        const int id = IDC_A11 + k;
        const std::string &text = texts[static_cast<size_t>(k)];
        if (!SetText(id, text)) {
            *why = "no answer to WM_SETTEXT for field " + std::to_string(id) + " within " +
                   std::to_string(kWaitMs) + " ms: the program hangs";
            return false;
        }
        if (Text(id) != text) {
            *why = "WM_SETTEXT of " + Show(text) + " to field " + std::to_string(id) + " left " +
                   Show(Text(id));
            return false;
        }
    }
    return true;
}

bool Quobrix::SendCalculate(DWORD timeout_ms) const
{
    DWORD_PTR ignored;
    return SendMessageTimeoutA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                               reinterpret_cast<LPARAM>(item(IDC_CALCULATE)), SMTO_ABORTIFHUNG,
                               timeout_ms, &ignored) != 0;
}

void Quobrix::PostCalculate() const
{
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item(IDC_CALCULATE)));
}

bool Quobrix::Enter(int id, const std::string &text, std::string *why)
{
    return EnterCharacters(id, Wide(text), why);
}

bool Quobrix::EnterCharacters(int id, const std::wstring &typed, std::string *why)
{
    HWND field = item(id);
    const std::string text = Ansi(typed);
    if (Focus() != field) {
        ClickCenter(field);
        if (!WaitFor([&] { return Focus() == field; })) {
            *why = "a click on field " + std::to_string(id) +
                   " did not focus it (focus: " + FocusName() + ")";
            return false;
        }
    }
    if (!TextOf(field).empty()) {
        // Select from the end to the start and delete: works whatever the
        // text and wherever the caret is.
        PressKey(VK_END);
        PressCombo(VK_SHIFT, VK_HOME);
        PressKey(VK_DELETE);
    }
    TypeCharacters(typed);
    if (!WaitFor([&] { return TextOf(field) == text; })) {
        *why = "typed " + Show(text) + " into field " + std::to_string(id) + ", it shows " +
               Show(TextOf(field));
        return false;
    }
    return true;
}

bool Quobrix::EnterAll(const Texts &texts, std::string *why)
{
    for (size_t k = 0; k < texts.size(); ++k) {
        const int id = IDC_A11 + static_cast<int>(k);
        if (Text(id) != texts[k] && !Enter(id, texts[k], why))
            return false;
    }
    return true;
}

bool Quobrix::CalculateAndSettle(std::string *why)
{
    ClickCalculate();
    if (!WaitFor([&] { return Focus() == item(IDC_CALCULATE) || OwnedPopup() != nullptr; })) {
        *why = "a click on Calculate did not reach it (focus: " + FocusName() + ")";
        return false;
    }
    if (OwnedPopup() != nullptr)
        return true;
    ClickCenter(item(IDC_A11));
    if (!WaitFor([&] { return Focus() == item(IDC_A11) || OwnedPopup() != nullptr; })) {
        DWORD_PTR ignored;
        const bool answers =
            SendMessageTimeoutA(dialog_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0;
        *why = "a click on field 1001 after Calculate did not focus it (focus: " + FocusName() +
               (answers ? ")" : "); the program no longer answers messages: Calculate hangs");
        return false;
    }
    return true;
}

DWORD Quobrix::WaitExit(DWORD timeout_ms) const
{
    if (WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

static std::string UnixPath(const std::string &windows)
{
    using ToUnix = char *(CDECL *)(LPCWSTR);
    auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring wide(windows.begin(), windows.end());
    if (to_unix == nullptr)
        return "";
    char *unix_path = to_unix(wide.c_str());
    if (unix_path == nullptr)
        return "";
    std::string out_path(unix_path);
    HeapFree(GetProcessHeap(), 0, unix_path);
    return out_path;
}

std::string HostDirectory()
{
    // tools/e2e.sh gives each setting a directory of its own for the
    // screenshots and files the driver writes.
    const std::string out = Environment("QUOBRIX_E2E_OUTPUT");
    if (!out.empty())
        return out;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string self(path, n);
    return UnixPath(self.substr(0, self.find_last_of("\\/")));
}

// The host path of this Wine prefix's temporary folder, for scratch files
// named after the driver's process id: drivers in other prefixes, run at
// the same time from the same build tree, get the same process ids.
static std::string HostScratchDirectory()
{
    char path[MAX_PATH];
    DWORD n = GetTempPathA(sizeof path, path);
    if (n == 0 || n >= sizeof path)
        return "";
    std::string temp(path, n);
    return UnixPath(temp.substr(0, temp.find_last_not_of("\\") + 1));
}

std::string HostSourceRoot()
{
    return QUOBRIX_SOURCE_DIR;
}

bool RunHostShell(const std::string &command, std::string *why, std::string *output)
{
    static int serial = 0;
    const std::string dir = HostScratchDirectory();
    if (dir.empty()) {
        *why = "no host path for the temporary folder (not running under Wine?)";
        return false;
    }
    const std::string stem = dir + "/host-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++serial);
    const std::string status = stem + ".status", log = stem + ".log";
    // Wine starts a native program without a process handle to wait on, so
    // the command renames its status file into place when it is done.
    const std::string script = "(" + command + ") >'" + log + "' 2>&1; echo $? >'" + status +
                               ".tmp'; mv '" + status + ".tmp' '" + status + "'";
    std::string line = "/bin/sh -c \"" + script + "\"";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA("Z:\\bin\\sh", buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        *why = "could not start /bin/sh, error " + std::to_string(GetLastError());
        return false;
    }
    // For a native program Wine returns no process handle and leaves the
    // thread handle undefined: closing that value would close some other
    // handle of the driver's (its window station, once, broke the
    // clipboard).
    if (info.hProcess != nullptr) {
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }

    std::string dos_status = WindowsPath(status);
    std::string result;
    const bool done = WaitFor(
        [&] {
            FILE *f = std::fopen(dos_status.c_str(), "rb");
            if (f == nullptr)
                return false;
            char text[16] = {};
            size_t n = std::fread(text, 1, sizeof text - 1, f);
            std::fclose(f);
            result.assign(text, n);
            return true;
        },
        30000);
    std::string log_text;
    if (FILE *f = std::fopen(WindowsPath(log).c_str(), "rb")) {
        char text[512];
        size_t n = std::fread(text, 1, sizeof text, f);
        log_text.assign(text, n);
        std::fclose(f);
    }
    DeleteFileA(dos_status.c_str());
    DeleteFileA(WindowsPath(log).c_str());
    if (!done) {
        *why = "host command did not finish within 30 s: " + command;
        return false;
    }
    if (result.empty() || result[0] != '0') {
        *why = "host command failed (status " + result + "): " + command + ": " + log_text;
        return false;
    }
    if (output != nullptr)
        *output = log_text;
    return true;
}

IconColours ReadIconColours(HWND box, const RECT &icon)
{
    IconColours out;
    RECT frame;
    GetWindowRect(box, &frame);
    const long w = icon.right - icon.left, h = icon.bottom - icon.top;
    const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+" +
                                 std::to_string(icon.left - frame.left) + "+" +
                                 std::to_string(icon.top - frame.top);
    // The X window carries the caption as its name; there is one box on
    // this private display at a time.
    const std::string caption = TextOf(box);
    for (char c : caption)
        if (!isalnum(static_cast<unsigned char>(c)) && c != ' ') {
            out.counts = "caption " + Show(caption) + " cannot name the X window";
            return out;
        }
    const std::string raw =
        HostScratchDirectory() + "/icon-" + std::to_string(GetCurrentProcessId()) + ".rgb";
    std::string why;
    if (!RunHostShell("xwd -name '" + caption + "' -silent | convert xwd:- -crop " + geometry +
                          " +repage -depth 8 rgb:'" + raw + "'",
                      &why)) {
        out.counts = why;
        return out;
    }
    const std::string dos = WindowsPath(raw);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    size_t got = 0;
    if (FILE *f = std::fopen(dos.c_str(), "rb")) {
        got = std::fread(rgb.data(), 1, rgb.size(), f);
        std::fclose(f);
    }
    DeleteFileA(dos.c_str());
    if (got != rgb.size()) {
        out.counts = "read " + std::to_string(got) + " of " + std::to_string(rgb.size()) +
                     " bytes of the icon's picture";
        return out;
    }
    int yellow = 0, red = 0, blue = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r > 180 && g > 120 && b < 110)
            ++yellow;
        else if (r > 150 && g < 90 && b < 90)
            ++red;
        else if (b > 150 && r < 90)
            ++blue;
    }
    out.read = true;
    out.counts = std::to_string(yellow) + " yellow, " + std::to_string(red) + " red, " +
                 std::to_string(blue) + " blue pixels in the " + std::to_string(w) + "x" +
                 std::to_string(h) + " icon";
    out.warning = yellow > 40 && red < yellow / 4 && blue < yellow / 4;
    return out;
}

MessageBoxView ReadMessageBox(HWND box)
{
    MessageBoxView view;
    view.box = box;
    view.caption = TextOf(box);
    view.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const std::string cls = ClassOf(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (_stricmp(cls.c_str(), "Static") == 0) {
            if ((style & SS_TYPEMASK) == SS_ICON) {
                view.has_icon = true;
                GetWindowRect(child, &view.icon_rect);
            } else if (!TextOf(child).empty()) {
                view.text = TextOf(child);
            }
        } else if (_stricmp(cls.c_str(), "Button") == 0) {
            view.buttons.push_back(TextOf(child));
            view.button_ids.push_back(GetDlgCtrlID(child));
            if (GetDlgCtrlID(child) == IDOK)
                view.ok = child;
        }
    }
    return view;
}

namespace
{

std::string g_ok_text;

// A message box's buttons have their texts once WM_INITDIALOG returns, and
// a box that ends there is never shown.
LRESULT CALLBACK EndBoxAfterInit(int code, WPARAM wparam, LPARAM lparam)
{
    const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lparam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        char text[64];
        const auto n = GetDlgItemTextA(message->hwnd, IDOK, text, sizeof text);
        g_ok_text.assign(text, n);
        EndDialog(message->hwnd, IDOK);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

const std::string &OkButtonText()
{
    static bool read = false;
    if (!read) {
        HHOOK hook =
            SetWindowsHookExA(WH_CALLWNDPROCRET, EndBoxAfterInit, nullptr, GetCurrentThreadId());
        MessageBoxA(nullptr, "probe", "probe", MB_OK | MB_ICONWARNING);
        UnhookWindowsHookEx(hook);
        read = true;
    }
    return g_ok_text;
}

bool AwaitWarning(const Quobrix &app, const Warning &warning, MessageBoxView *view,
                  std::vector<std::string> *failures)
{
    const std::string &where = warning.where;
    *view = MessageBoxView{};
    HWND box = nullptr;
    WaitFor([&] { return (box = app.OwnedPopup()) != nullptr || app.Label() != warning.label; });
    if (box == nullptr) {
        failures->push_back(where + ": expected the warning " + Show(warning.message) +
                            ", no box opened; label " + Show(app.Label()));
        return false;
    }
    const MessageBoxView seen = ReadMessageBox(box);
    auto expect = [&](bool holds, const std::string &what) {
        if (!holds)
            failures->push_back(where + ": " + what);
    };
    expect(seen.text == warning.message,
           "the box says " + Show(seen.text) + ", expected " + Show(warning.message));
    expect(seen.caption == "Warning", "caption " + Show(seen.caption) + ", expected \"Warning\"");
    expect(seen.owner == app.dialog(), "box not owned by the main dialog");
    expect(!OkButtonText().empty(), "no text read from a message box's OK button");
    expect(seen.buttons == std::vector<std::string>{OkButtonText()},
           std::to_string(seen.buttons.size()) + " buttons, expected one " + Show(OkButtonText()));
    expect(seen.button_ids == std::vector<int>{IDOK}, "button identifiers other than IDOK alone");
    expect(seen.has_icon, "no icon");
    if (seen.has_icon && warning.icon_pixels) {
        // Polled: the box may not have drawn itself yet.
        IconColours colours;
        expect(WaitFor(
                   [&] {
                       colours = ReadIconColours(box, seen.icon_rect);
                       return colours.warning;
                   },
                   3000),
               "the icon does not look like the warning triangle: " + colours.counts);
    }
    expect(!IsWindowEnabled(app.dialog()), "main dialog not disabled");
    if (seen.ok == nullptr) {
        failures->push_back(where + ": no OK button");
        return false;
    }
    *view = seen;
    return true;
}

bool DismissWarning(const Quobrix &app, const Warning &warning, const MessageBoxView &view,
                    std::vector<std::string> *failures)
{
    const std::string &where = warning.where;
    const char *method = warning.how == Dismiss::Enter     ? "Enter"
                         : warning.how == Dismiss::ClickOk ? "a click on OK"
                                                           : "a click sent to its OK button";
    if (warning.how == Dismiss::PostedClick) {
        PostMessageA(view.ok, BM_CLICK, 0, 0);
    } else {
        // Keys go to the foreground window, which the box must become.
        if (!WaitFor([&] { return GetForegroundWindow() == view.box; })) {
            failures->push_back(where + ": the warning box did not become the foreground window");
            return false;
        }
        if (warning.how == Dismiss::Enter)
            PressKey(VK_RETURN);
        else
            ClickCenter(view.ok);
    }
    if (!WaitFor([&] { return !IsWindow(view.box); })) {
        failures->push_back(where + ": the warning box stayed open after " + method);
        return false;
    }

    const int faulty = warning.faulty;
    if (!WaitFor([&] { return app.Focus() == app.item(faulty); }, 3000))
        failures->push_back(where + ": after " + method + " the focus is on " + app.FocusName() +
                            ", expected field " + std::to_string(faulty));
    if (std::string(warning.message) == kNumber) {
        // Edit controls count positions in characters.
        const size_t length = Characters(warning.texts[static_cast<size_t>(faulty - IDC_A11)]);
        const auto want = static_cast<DWORD>(MAKELONG(0, length));
        if (!WaitFor([&] { return app.Selection(faulty) == want; }, 3000))
            failures->push_back(where + ": selection in field " + std::to_string(faulty) + " is " +
                                std::to_string(LOWORD(app.Selection(faulty))) + ".." +
                                std::to_string(HIWORD(app.Selection(faulty))) +
                                ", expected the whole text 0.." + std::to_string(length));
    }
    if (app.Label() != warning.label)
        failures->push_back(where + ": label changed by a failed Calculate from " +
                            Show(warning.label) + " to " + Show(app.Label()));
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (app.Text(IDC_A11 + k) != warning.texts[static_cast<size_t>(k)])
            failures->push_back(where + ": field " + std::to_string(IDC_A11 + k) + " changed to " +
                                Show(app.Text(IDC_A11 + k)));
    return true;
}

bool CheckWarning(const Quobrix &app, const Warning &warning, std::vector<std::string> *failures)
{
    MessageBoxView view;
    return AwaitWarning(app, warning, &view, failures) &&
           DismissWarning(app, warning, view, failures);
}

std::string Environment(const char *name)
{
    char value[512];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

std::string ControlName(HWND dialog, HWND control)
{
    if (control == nullptr)
        return "no control";
    if (control == dialog)
        return "the dialog itself";
    if (GetParent(control) != dialog)
        return "window of class " + ClassOf(control) + " outside the dialog";
    const int id = GetDlgCtrlID(control);
    if (id >= IDC_A11 && id <= IDC_A33)
        return "field " + std::to_string(id);
    if (id == IDC_CALCULATE)
        return "the Calculate button";
    if (id == IDOK)
        return "the Exit button";
    return "control " + std::to_string(id);
}

}  // namespace e2e
