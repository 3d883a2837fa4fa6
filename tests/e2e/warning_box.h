// The warning box and the checks of a warning: what the box shows and
// what the dialog keeps while it is up and after it.
#ifndef QUOBRIX_E2E_WARNING_BOX_H
#define QUOBRIX_E2E_WARNING_BOX_H

#include "harness.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e
{

// The two warnings, as the user reads them.
constexpr char kFill[] = "Please fill all fields";
constexpr char kNumber[] = "You must enter floating-point or integer number";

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
// The fields set to warning.texts and the command posted (a sent one would
// not return while the box is up), then CheckWarning of what the fields
// hold (Held()).
bool SetAndCheckWarning(const Quobrix &app, const Warning &warning,
                        std::vector<std::string> *failures);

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

}  // namespace e2e

#endif
