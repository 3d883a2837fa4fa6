// The in-memory dialog behind the host stand-in: a test fills the fields,
// runs the command and reads back what a user would have seen.
#ifndef QUOBRIX_STANDIN_DIALOG_H
#define QUOBRIX_STANDIN_DIALOG_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct StandInWarning {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
    int focusedId;  // the control that had the focus while the box was up
    int depth;      // boxes up while it was shown, itself included
};

// An event raised for accessibility clients, with the text its window
// held when it was raised.
struct StandInEvent {
    DWORD event;
    int id;
    LONG object;
    LONG child;
    std::string text;
};

struct StandInSelection {
    int id = 0;
    LPARAM start = -1;
    LPARAM end = -1;
};

// Creates a fresh dialog: fields IDC_A11..IDC_A33 empty, label IDC_RESULT
// "Result:", no focus. Returns the dialog's handle.
HWND StandInCreateDialog();

void StandInSetText(int id, const std::string &text);
std::string StandInText(int id);

// Control id that holds the focus, 0 for none.
int StandInFocusedId();
// Last EM_SETSEL sent to any control, an end of -1 resolved to the text's end.
StandInSelection StandInLastSelection();
const std::vector<StandInWarning> &StandInWarnings();
const std::vector<StandInEvent> &StandInEvents();
// Calls that named a window that is not the dialog or one of its controls.
int StandInBadHandleCalls();

// A message posted to the program, as a function that does what its
// handling would. There is no main loop on the host: as on Windows, a
// warning box's modal loop takes the posted messages in order, one that
// arrives while it handles another included, before the user dismisses
// the box.
void StandInPost(std::function<void()> message);
// The quit message: a box that meets it returns 0 instead of IDOK.
void StandInPostQuitMessage();
bool StandInQuitPosted();

#endif
