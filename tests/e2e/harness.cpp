/*
 * Starts the program under test as a separate process, finds its main dialog by polling that
 * process's visible windows, and drives it from outside. The constructor must succeed before
 * anything else is useful: it alone sets the dialog and thread that the later calls work on. From
 * there a case reaches a result either by messages (SetAll, SendCalculate) or by real input
 * (EnterAll, CalculateAndSettle), and both paths end by checking that no box opened. Steps that
 * can fail return false and leave the reason in the caller's string, so chained steps stop at the
 * first failure and keep its message.
 */
#include "harness.h"

#include "determinant.h"
#include "entry.h"
#include "shown.h"
#include "warning_box.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace e2e
{

namespace
{

// The driver sees the screen as the user does, in the pixels of the
// setting's DPI. Quobrix.exe declares no DPI awareness, so a platform that
// virtualises DPI (Windows; Wine from 10 on) gives it 96 DPI and a screen of
// that size and scales its window up: the driver reads and clicks that
// window where it is drawn.
[[maybe_unused]] const BOOL g_dpi_aware = SetProcessDPIAware();

}  // namespace

namespace
{

// Runs the probe with its output going into a pipe and parses the one line it prints: "96
// 1024x768" gives dpi 96 and screen "1024x768". When the pipe cannot be made or the probe does not
// start, the view keeps its defaults, dpi 0 and an empty screen.
ProgramView RunDpiProbe()
{
    const std::string exe = BesideTheDriver("dpi_probe.exe");
    // Makes the pipe's handles inheritable, which the child needs in order to write to its end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ProgramView view;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return view;
    // Only the write end is meant for the child, so the read end is taken out of the inheritance
    // again.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION info{};
    std::string line = "\"" + exe + "\"";
    const BOOL started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &info);
    // Must come before the reading: ReadFile reports the end of the pipe only once every write
    // handle is closed, so with the driver's own copy open the loop would block after the probe
    // has exited.
    CloseHandle(write);
    std::string output;
    char buffer[256];
    DWORD got = 0;
    // Reads until the probe's end of the pipe closes, and only then is the exit waited for, so the
    // probe cannot be stuck on a full pipe meanwhile.
    while (started && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(read);
    if (started) {
        WaitForSingleObject(info.hProcess, kWaitMs);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    char screen[64] = "";
    // The width 63 leaves room for the terminator in the 64 bytes.
    if (std::sscanf(output.c_str(), "%d %63s", &view.dpi, screen) == 2)
        view.screen = screen;
    return view;
}

}  // namespace

// The setting does not change while the driver runs: the probe runs once.
ProgramView SeenByAProgram()
{
    static const ProgramView view = RunDpiProbe();
    return view;
}

std::string QuobrixPath()
{
    return Environment("QUOBRIX_PROGRAM");
}

std::string BesideTheDriver(const std::string &name)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string driver(path, n);
    // Keeps the directory with its backslash. Without a backslash, npos + 1 wraps to 0 and the
    // name stands alone.
    return driver.substr(0, driver.find_last_of('\\') + 1) + name;
}

std::string Show(const std::string &text)
{
    return ShownBytes(text, 40);
}

std::string Describe(const Texts &texts)
{
    return ShownEntries(texts, 40);
}

std::string Held(const std::string &text)
{
    // The limit counts characters, not bytes of the code page, so the text is measured and cut in
    // its wide form.
    const std::wstring wide = Wide(text);
    return wide.size() > ENTRY_TOO_LONG ? Ansi(wide.substr(0, ENTRY_TOO_LONG)) : text;
}

std::string ClassOf(HWND window)
{
    char name[64];
    int n = GetClassNameA(window, name, sizeof name);
    // A failed call, as for a window that has just gone, gives an empty name, which matches no
    // class.
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

namespace
{

// Carries the process id in and the windows out through the single LPARAM that EnumWindows passes
// on.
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
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

bool IsMainDialog(HWND window)
{
    // #32770 is the class of every standard dialog, message boxes included, so the missing owner
    // is what singles out the main dialog from an owned box.
    return ClassOf(window) == "#32770" && GetWindow(window, GW_OWNER) == nullptr;
}

}  // namespace

std::vector<HWND> VisibleWindowsOf(DWORD pid)
{
    Search search{pid, {}};
    EnumWindows(AddVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Quobrix::Windows() const
{
    return VisibleWindowsOf(info_.dwProcessId);
}

Quobrix::Quobrix(const Options &options, const std::string &exe)
{
    if (exe.empty()) {
        failure_ = "QUOBRIX_PROGRAM names no program: run the driver through tools/e2e.sh";
        return;
    }
    std::string command = "\"" + exe + "\"";
    if (!options.arguments.empty())
        command += " " + options.arguments;
    // CreateProcessA takes a writable, null-terminated command line, hence the copy.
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
        // The null process handle tells running() and the destructor that there is nothing to end
        // or close.
        info_ = {};
        return;
    }
    HWND found = nullptr;
    // The wait also ends when the process does, so that a crash at start is reported at once. A
    // true result therefore does not prove that a dialog was found, and found is checked as well.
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
    // Set only now, so started() is true only for a dialog that has been seen in the foreground.
    // After an earlier return info_ still holds the process, and the destructor ends it.
    dialog_ = found;
    thread_id_ = GetWindowThreadProcessId(dialog_, nullptr);
}

Quobrix::~Quobrix()
{
    if (info_.hProcess == nullptr)
        return;
    if (running()) {
        TerminateProcess(info_.hProcess, 1);
        // TerminateProcess only starts the ending; the handle is signalled once the process is
        // gone.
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
    // A zero timeout asks without waiting: the handle is signalled from the exit on, so
    // WAIT_TIMEOUT means still running.
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND Quobrix::Focus() const
{
    // GetFocus would report only the calling thread's focus; this asks about the program's thread.
    // Null means either that nothing has the focus or that the query failed.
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
    return SelectionOf(item(id));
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

std::string Quobrix::DescribePopups() const
{
    const std::vector<HWND> popups = Popups();
    // Four boxes read "4: ", then title and text of the first three, then ", ...".
    std::string out = std::to_string(popups.size());
    for (size_t i = 0; i < popups.size() && i < 3; ++i)
        out += (i == 0 ? ": " : ", ") + Show(TextOf(popups[i])) + " saying " +
               Show(ReadMessageBox(popups[i]).text);
    return out + (popups.size() > 3 ? ", ..." : "");
}

bool Quobrix::NoPopup(std::string *why) const
{
    if (OwnedPopup() == nullptr)
        return true;
    *why = "a box opened; windows besides the dialog: " + DescribePopups();
    return false;
}

bool Quobrix::SetText(int id, const std::string &text) const
{
    DWORD_PTR ignored;
    // The return value tells only that an answer came. The field's own reply goes to ignored,
    // which is why SetAll() reads the text back.
    return SendMessageTimeoutA(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, kWaitMs, &ignored) != 0;
}

bool Quobrix::SetAll(const Texts &texts, std::string *why) const
{
    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        // Relies on the field identifiers being consecutive in reading order; texts must hold at
        // least MATRIX_ENTRIES entries.
        const int id = IDC_A11 + k;
        const std::string &text = texts[static_cast<size_t>(k)];
        if (!SetText(id, text)) {
            *why = "no answer to WM_SETTEXT for field " + std::to_string(id) + " within " +
                   std::to_string(kWaitMs) + " ms: the program hangs";
            return false;
        }
        if (Text(id) != Held(text)) {
            *why = "WM_SETTEXT of " + Show(text) + " to field " + std::to_string(id) + " left " +
                   Show(Text(id)) + ", expected " + Show(Held(text));
            return false;
        }
    }
    return true;
}

bool Quobrix::SendCalculate(DWORD timeout_ms) const
{
    DWORD_PTR ignored;
    // The same WM_COMMAND that a click on the button causes. The call returns when the handler
    // does, so a handler that waits on a modal box gives no answer until the box closes or the
    // time runs out.
    return SendMessageTimeoutA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                               reinterpret_cast<LPARAM>(item(IDC_CALCULATE)), SMTO_ABORTIFHUNG,
                               timeout_ms, &ignored) != 0;
}

void Quobrix::PostCalculate() const
{
    // Returns at once, for a case that has to go on while the command is being handled.
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CALCULATE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item(IDC_CALCULATE)));
}

bool Quobrix::SetAndCalculate(const Texts &texts, std::string *why) const
{
    if (!SetAll(texts, why))
        return false;
    if (!SendCalculate()) {
        *why = "no answer to the Calculate command within " + std::to_string(kWaitMs) +
               " ms: the program hangs";
        return false;
    }
    return NoPopup(why);
}

bool Quobrix::Enter(int id, const std::string &text, std::string *why)
{
    return EnterCharacters(id, Wide(text), why);
}

bool Quobrix::ClickToFocus(int id, std::string *why)
{
    HWND control = item(id);
    // A control that already has the focus is not clicked, which leaves its caret and selection as
    // they are.
    if (Focus() == control)
        return true;
    if (Click(control) && WaitFor([&] { return Focus() == control; }))
        return true;
    *why = "a click on " + ControlName(dialog_, control) +
           " did not focus it (focus: " + FocusName() + ")";
    return false;
}

bool Quobrix::EnterCharacters(int id, const std::wstring &typed, std::string *why)
{
    // The focus has to be there first, because keystrokes go to whichever control holds it.
    if (!ClickToFocus(id, why))
        return false;
    if (ReplaceText(item(id), typed))
        return true;
    *why = "typed " + Show(Ansi(typed)) + " into field " + std::to_string(id) + ", it shows " +
           Show(Text(id));
    return false;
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
    // Every wait below watches for a box too, since the first field may never get the focus while
    // one is open.
    auto box = [&] { return OwnedPopup() != nullptr; };
    if (!Click(item(IDC_CALCULATE), kWaitMs, box)) {
        *why = "a click on Calculate did not land on it (focus: " + FocusName() + ")";
        return false;
    }
    // An open box counts as settled, not as a failure; callers that want a result reject it with
    // NoPopup().
    if (box())
        return true;
    // Input is handled in order: once a click into the first field has
    // landed, the click on Calculate before it has been handled.
    if (!Click(item(IDC_A11), kWaitMs, box) ||
        !WaitFor([&] { return Focus() == item(IDC_A11) || box(); })) {
        DWORD_PTR ignored;
        // WM_NULL does nothing in the receiver, so an answer shows only that the thread still
        // handles messages. That separates a click that went astray from a program that hangs.
        const bool answers =
            SendMessageTimeoutA(dialog_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0;
        *why = "a click on field " + std::to_string(IDC_A11) +
               " after Calculate did not focus it (focus: " + FocusName() +
               (answers ? ")" : "); the program no longer answers messages: Calculate hangs");
        return false;
    }
    return true;
}

bool Quobrix::EnterAndCalculate(const Texts &texts, std::string *why)
{
    return EnterAll(texts, why) && CalculateAndSettle(why) && NoPopup(why);
}

DWORD Quobrix::WaitExit(DWORD timeout_ms) const
{
    if (WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    // Asked only after the process has ended, because a running one would report STILL_ACTIVE.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// Takes the Windows figure from the process handle and the host's from a shell loop over /proc.
// The loop keeps processes whose first argument ends in quobrix.exe and whose environment names
// this WINEPREFIX, and prints one VmRSS figure for each; tr splits the null-separated /proc
// entries into lines.
bool MeasureMemory(const Quobrix &app, Memory *memory, std::string *why)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(app.process(), &counters, sizeof counters)) {
        *why = "GetProcessMemoryInfo failed, error " + std::to_string(GetLastError());
        return false;
    }
    memory->windows_kb = static_cast<long>(counters.WorkingSetSize / 1024);

    // Processes come and go while the loop runs: their errors are dropped.
    const std::string find =
        "exec 2>/dev/null; for p in /proc/[0-9]*; do "
        "tr '\\000' '\\n' <$p/cmdline | head -n 1 | grep -qi 'quobrix[.]exe$' || continue; "
        "tr '\\000' '\\n' <$p/environ | grep -qxF WINEPREFIX=$WINEPREFIX || continue; "
        "awk '/^VmRSS:/ { print $2 }' $p/status; done";
    std::string output;
    if (!RunHostShell(find, why, &output))
        return false;
    char *end = nullptr;
    memory->host_kb = std::strtol(output.c_str(), &end, 10);
    // Exactly one figure may come back. "5120\n" leaves only the newline, which parses as 0, and
    // passes; "5120\n4096\n" leaves 4096 and is refused, as is empty output, where nothing was
    // parsed.
    if (end == output.c_str() || std::strtol(end, nullptr, 10) != 0) {
        *why = "expected the resident size of one Quobrix.exe of this prefix, /proc gave " +
               Show(output);
        return false;
    }
    return true;
}

std::string ControlName(HWND dialog, HWND control)
{
    if (control == nullptr)
        return "no control";
    if (control == dialog)
        return "the dialog itself";
    // A control identifier means something only among the dialog's own children, so other windows
    // are named by class before the identifier is read.
    if (GetParent(control) != dialog)
        return "window of class " + ClassOf(control) + " outside the dialog";
    const int id = GetDlgCtrlID(control);
    // Works as a range test because the nine field identifiers run from IDC_A11 to IDC_A33 without
    // a gap.
    if (id >= IDC_A11 && id <= IDC_A33)
        return "field " + std::to_string(id);
    if (id == IDC_CALCULATE)
        return "the Calculate button";
    if (id == IDOK)
        return "the Exit button";
    return "control " + std::to_string(id);
}

}  // namespace e2e
