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
#ifndef QUOBRIX_E2E_HARNESS_H
#define QUOBRIX_E2E_HARNESS_H

#include "resource.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e
{

// Upper bound for any single expected change of state; generous because a
// loaded CI machine can be slow, while a passing wait ends at once.
constexpr DWORD kWaitMs = 10000;

// The two warnings, as the user reads them.
constexpr char kFill[] = "Please fill all fields";
constexpr char kNumber[] = "You must enter floating-point or integer number";

// The nine field texts in reading order.
using Texts = std::vector<std::string>;

// Polls pred every few milliseconds until it holds or timeout_ms pass.
bool WaitFor(const std::function<bool()> &pred, DWORD timeout_ms = kWaitMs);

// The Quobrix.exe under test, as a Windows path: QUOBRIX_PROGRAM, which
// tools/e2e.sh and tools/soak.sh set.
std::string QuobrixPath();

// Readable form of a text for failure messages: quoted, with bytes that are
// not printable ASCII shown as \xNN, and long texts shortened.
std::string Show(const std::string &text);
// Nine texts for failure messages, row by row: "1" "2" "3" / "4" ...
std::string Describe(const Texts &texts);

// Window text through WM_GETTEXT, which reads the live text of a control in
// another process (GetWindowText would not).
std::string TextOf(HWND window);
std::string ClassOf(HWND window);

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

class Quobrix
{
  public:
    struct Options {
        std::string arguments;  // appended to the command line
        bool set_show = false;
        WORD show = SW_SHOWNORMAL;
    };

    Quobrix() : Quobrix(Options{}) {}
    explicit Quobrix(const Options &options);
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

    // Sets field id's text with WM_SETTEXT, as an outside program can, past
    // the text limit too. False when the program does not answer.
    bool SetText(int id, const std::string &text) const;
    // SetText() for the nine fields, each checked to hold its text after;
    // false with a reason.
    bool SetAll(const Texts &texts, std::string *why) const;
    // The Calculate command as a message: sent, which returns once the
    // program has handled it (false when no answer came within
    // timeout_ms), or posted.
    bool SendCalculate(DWORD timeout_ms = kWaitMs) const;
    void PostCalculate() const;

    // Clicks into field id, waits for the focus, replaces its text by
    // typing and waits until the field shows it. False with a reason.
    bool Enter(int id, const std::string &text, std::string *why);
    // The same for characters, which the field holds as the system code
    // page converts them (Ansi).
    bool EnterCharacters(int id, const std::wstring &typed, std::string *why);
    // Enter() for the nine fields in reading order, skipping those that
    // already hold their text.
    bool EnterAll(const Texts &texts, std::string *why);
    // Clicks Calculate (by mouse).
    void ClickCalculate() { ClickCenter(item(IDC_CALCULATE)); }
    // Clicks Calculate and returns once the command has been handled: the
    // click is followed by a click into the first field, and when that has
    // the focus the click before it has been handled. Returns early when a
    // warning box opens. False with a reason on time-out.
    bool CalculateAndSettle(std::string *why);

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

// A warning box as the user sees it.
struct MessageBoxView {
    std::string caption;
    std::string text;
    bool has_icon = false;
    RECT icon_rect{};  // screen rectangle of the icon control
    std::vector<std::string> buttons;
    std::vector<int> button_ids;
    HWND owner = nullptr;
    HWND ok = nullptr;
    HWND box = nullptr;
};
MessageBoxView ReadMessageBox(HWND box);

// The text of the OK button in this setting's message boxes (Wine's are
// localised), read from a box that the driver opens and ends unseen.
const std::string &OkButtonText();

// How a warning box is dismissed: by real input, Enter or a click on OK,
// or by a click message posted to OK, as another program can.
enum class Dismiss { Enter, ClickOk, PostedClick };

// A warning that a Calculate command has just asked for, and the state
// that the dialog must keep while it is up and return to after it.
struct Warning {
    std::string where;    // names the case in failure messages
    const char *message;  // kFill or kNumber
    int faulty;           // the field it is about
    Texts texts;          // what the fields hold
    std::string label;    // the label before the command
    Dismiss how = Dismiss::PostedClick;
    // Also reads the icon's pixels, through a host command per box.
    bool icon_pixels = false;
};

// Waits for the warning box (or for the label to change, which fails at
// once) and checks it: its text, caption, owner, OK button and icon, and
// that the dialog is disabled behind it. Each failed check adds a message
// to failures; false, with the box in *view null, when there is no box or
// no OK button to dismiss it with.
bool AwaitWarning(const Quobrix &app, const Warning &warning, MessageBoxView *view,
                  std::vector<std::string> *failures);
// Dismisses the box as warning.how says and checks what the user is left
// with: the focus on the faulty field, its whole text selected after the
// malformed warning, the label and the fields as they were. False when the
// box stays open.
bool DismissWarning(const Quobrix &app, const Warning &warning, const MessageBoxView &view,
                    std::vector<std::string> *failures);
// Both in turn.
bool CheckWarning(const Quobrix &app, const Warning &warning, std::vector<std::string> *failures);

// A variable of the environment that tools/e2e.sh starts the driver in;
// empty when unset.
std::string Environment(const char *name);

// What the box shows inside its icon control: whether the picture holds
// the yellow of the warning triangle and not the red of the error icon or
// the blue of the information and question icons, and the counts for a
// message. The pixels come from the box's own X window: GDI reads of the
// screen show almost nothing under Wine, and a capture of the X root window
// leaves an owned popup such as this box black.
struct IconColours {
    bool read = false;
    bool warning = false;
    std::string counts;
};
IconColours ReadIconColours(HWND box, const RECT &icon);

// Runs a shell command line on the machine that runs Wine (Wine starts
// native programs from CreateProcess) and waits for it to finish; false
// with a reason when it fails or does not finish in time. The first 512
// bytes of what it printed go to output when given.
bool RunHostShell(const std::string &command, std::string *why, std::string *output = nullptr);

// The host path of the directory for the files the driver writes: the
// one tools/e2e.sh names for the setting, else the driver's own.
std::string HostDirectory();
// The host path of the source tree (for tools/lib/winenv.sh).
std::string HostSourceRoot();

// Names a control of the main dialog for messages: "field 1004" etc.
std::string ControlName(HWND dialog, HWND control);

}  // namespace e2e

#endif
