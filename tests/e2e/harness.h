// Drives Quobrix.exe as a user does: starts it as its own process, sends it
// real keystrokes and mouse clicks, and observes it only through what the
// platform shows of its windows.
//
// What holds under Wine, and so what the harness relies on:
// - The suite runs on a Wine virtual desktop (tools/e2e.sh): without it Wine
//   draws no captions and message boxes close slowly; with it every window
//   lives on one desktop, as large as the screen, that SendInput reaches.
// - A newly shown Quobrix window becomes the foreground window by itself;
//   the harness waits for that (and for a warning box to become the
//   foreground) before it types, because keystrokes go to the foreground
//   thread's focus. It never calls SetForegroundWindow, which would hide a
//   window that failed to activate itself.
// - Input is queued and handled in order, so a test that expects nothing to
//   happen sends a marker keystroke after the key under test and waits for
//   the marker's effect: once it shows, the key before it has been handled.
//   No test sleeps a fixed time and hopes.
// - Posted messages are retrieved before input, so a marker keystroke sent
//   after a posted close request is handled after that request too.
// - Absolute mouse coordinates are normalised rounding up: Wine truncates
//   them back to pixels, and rounding to nearest can land one pixel off.
// - Under load Wine can drop a modifier or route a click to the control
//   clicked before: each input step is seen to take effect before the next,
//   and sent again when it did not (input.h).
#ifndef QUOBRIX_E2E_HARNESS_H
#define QUOBRIX_E2E_HARNESS_H

#include "resource.h"

// The tests reach the waits, the input and the host side through this
// header too; the warning box, which works on a Quobrix, has its own.
#include "host.h"
#include "input.h"
#include "wait.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e
{

// The nine field texts in reading order.
using Texts = std::vector<std::string>;

// Valid entries for a case to begin with, and the label they give.
inline const Texts kGood = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
constexpr char kGoodLabel[] = "Result: -3";

// The Quobrix.exe under test, as a Windows path: QUOBRIX_PROGRAM, which
// tools/e2e.sh and tools/soak.sh set.
std::string QuobrixPath();
// A program built beside the driver, as a Windows path.
std::string BesideTheDriver(const std::string &name);

// Readable form of a text for failure messages: quoted, with bytes that are
// not printable ASCII shown as \xNN, and long texts shortened.
std::string Show(const std::string &text);
// Nine texts for failure messages, row by row: "1" "2" "3" / "4" ...
std::string Describe(const Texts &texts);

// What a field holds once another program set text there with WM_SETTEXT:
// the whole text up to one character more than a field holds, else that
// many of its first characters (the program keeps no more of a text that
// is malformed anyway).
std::string Held(const std::string &text);

// The visible top-level windows of a process, in z order.
std::vector<HWND> VisibleWindowsOf(DWORD pid);

std::string ClassOf(HWND window);

class Quobrix
{
  public:
    struct Options {
        std::string arguments;  // appended to the command line
        bool set_show = false;
        WORD show = SW_SHOWNORMAL;
    };

    Quobrix() : Quobrix(Options{}) {}
    // program: started in Quobrix.exe's place (a stand-in of the
    // harness's own tests).
    explicit Quobrix(const Options &options, const std::string &program = QuobrixPath());
    ~Quobrix();
    Quobrix(const Quobrix &) = delete;
    Quobrix &operator=(const Quobrix &) = delete;

    // Empty when the start failed; then the reason.
    bool started() const { return dialog_ != nullptr; }
    const std::string &failure() const { return failure_; }

    HWND dialog() const { return dialog_; }
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    HANDLE process() const { return info_.hProcess; }
    bool running() const;

    HWND Focus() const;  // the focused control of the program's thread
    std::string FocusName() const;
    std::string Text(int id) const { return TextOf(item(id)); }
    std::string Label() const { return Text(IDC_RESULT); }
    DWORD Selection(int id) const;  // EM_GETSEL: LOWORD start, HIWORD end

    // The program's top-level windows other than the main dialog, such as
    // a warning box; null when there is none.
    HWND OwnedPopup() const;
    // All of them, to count boxes.
    std::vector<HWND> Popups() const;
    // Them for failure messages: how many, and what the first few say.
    std::string DescribePopups() const;
    // True when there is none; else false, with what the first one says.
    bool NoPopup(std::string *why) const;

    // Sets field id's text with WM_SETTEXT, as an outside program can, past
    // the text limit too. False when the program does not answer.
    bool SetText(int id, const std::string &text) const;
    // SetText() for the nine fields, each checked to hold its text after
    // (Held()); false with a reason.
    bool SetAll(const Texts &texts, std::string *why) const;
    // The Calculate command as a message: sent, which returns once the
    // program has handled it (false when no answer came within
    // timeout_ms), or posted.
    bool SendCalculate(DWORD timeout_ms = kWaitMs) const;
    void PostCalculate() const;
    // SetAll() and the command sent, for a result: false with a reason when
    // a text did not take, no answer came or a box opened.
    bool SetAndCalculate(const Texts &texts, std::string *why) const;

    // Clicks control id unless it has the focus, and waits for the focus.
    // False with a reason.
    bool ClickToFocus(int id, std::string *why);
    // Clicks into field id, waits for the focus, replaces its text by
    // typing and waits until the field shows it. False with a reason.
    bool Enter(int id, const std::string &text, std::string *why);
    // The same for characters, which the field holds as the system code
    // page converts them (Ansi).
    bool EnterCharacters(int id, const std::wstring &typed, std::string *why);
    // Enter() for the nine fields in reading order, skipping those that
    // already hold their text.
    bool EnterAll(const Texts &texts, std::string *why);
    // Clicks Calculate and returns once the command has been handled: the
    // click is followed by a click into the first field, and when that has
    // the focus the click before it has been handled. Returns early when a
    // warning box opens. False with a reason on time-out.
    bool CalculateAndSettle(std::string *why);
    // EnterAll() and CalculateAndSettle(), for a result: false with a
    // reason when one of them fails or a box opened.
    bool EnterAndCalculate(const Texts &texts, std::string *why);

    // Waits for the exit; the exit code, or STILL_ACTIVE after timeout.
    DWORD WaitExit(DWORD timeout_ms = kWaitMs) const;

  private:
    // The program's visible top-level windows, in z order.
    std::vector<HWND> Windows() const;

    PROCESS_INFORMATION info_{};
    HWND dialog_ = nullptr;
    DWORD thread_id_ = 0;
    std::string failure_;
};

// The program's resident size in kB, from the host's /proc: the one process
// of this Wine prefix that runs Quobrix.exe (Wine gives it the Windows path
// as its first argument), so that a run in another prefix does not count.
// Windows' own working-set figure for the same process rides along.
struct Memory {
    long host_kb = 0;
    long windows_kb = 0;
};
bool MeasureMemory(const Quobrix &app, Memory *memory, std::string *why);

// The DPI and the screen as a program without DPI awareness, as
// Quobrix.exe, sees them, as dpi_probe.exe beside the driver prints them
// (dpi 0 when it could not be run). The driver itself is DPI-aware: it
// sees the screen in the pixels the user sees.
struct ProgramView {
    int dpi = 0;
    std::string screen;
};
ProgramView SeenByAProgram();

// Runs what with this thread seeing windows as Quobrix.exe sees its own: in
// the coordinates of the DPI it was given. Where the platform virtualises
// DPI (the program is given another DPI than the screen's), that is as a
// thread without DPI awareness; elsewhere the driver's own view is the
// program's.
template <typename Function> auto AsTheProgramSees(Function what)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (SeenByAProgram().dpi == dpi)
        return what();
    DPI_AWARENESS_CONTEXT old = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    auto result = what();
    SetThreadDpiAwarenessContext(old);
    return result;
}

// Names a control of the main dialog for messages: "field 1004" etc.
std::string ControlName(HWND dialog, HWND control);

}  // namespace e2e

#endif
