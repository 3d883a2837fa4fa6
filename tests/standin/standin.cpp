#include "standin_dialog.h"

#include "resource.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

struct StandInWindow {
    int id;
    std::string text;
};

namespace
{

struct Dialog {
    StandInWindow self{0, "Quobrix"};
    std::map<int, StandInWindow> controls;
    HWND focus = nullptr;
    StandInSelection selection;
    std::vector<StandInWarning> warnings;
    std::vector<StandInEvent> events;
    int badHandleCalls = 0;
    std::deque<std::function<void()>> posted;
    bool quit = false;
    int boxesUp = 0;
};

Dialog g_dialog;

StandInWindow *Control(HWND hDlg, int id)
{
    if (hDlg != &g_dialog.self) {
        ++g_dialog.badHandleCalls;
        return nullptr;
    }
    auto it = g_dialog.controls.find(id);
    return it == g_dialog.controls.end() ? nullptr : &it->second;
}

bool IsKnown(HWND hWnd)
{
    if (hWnd == &g_dialog.self)
        return true;
    return std::any_of(g_dialog.controls.begin(), g_dialog.controls.end(),
                       [&](const auto &entry) { return &entry.second == hWnd; });
}

}  // namespace

HWND StandInCreateDialog()
{
    g_dialog = Dialog{};
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        g_dialog.controls[id] = StandInWindow{id, ""};
    g_dialog.controls[IDC_RESULT] = StandInWindow{IDC_RESULT, "Result:"};
    return &g_dialog.self;
}

void StandInSetText(int id, const std::string &text)
{
    g_dialog.controls.at(id).text = text;
}
std::string StandInText(int id)
{
    return g_dialog.controls.at(id).text;
}
int StandInFocusedId()
{
    return g_dialog.focus ? g_dialog.focus->id : 0;
}
StandInSelection StandInLastSelection()
{
    return g_dialog.selection;
}
const std::vector<StandInWarning> &StandInWarnings()
{
    return g_dialog.warnings;
}
const std::vector<StandInEvent> &StandInEvents()
{
    return g_dialog.events;
}
int StandInBadHandleCalls()
{
    return g_dialog.badHandleCalls;
}
void StandInPost(std::function<void()> message)
{
    g_dialog.posted.push_back(std::move(message));
}
void StandInPostQuitMessage()
{
    g_dialog.quit = true;
}
bool StandInQuitPosted()
{
    return g_dialog.quit;
}

// Copies at most cchMax - 1 characters and always terminates, as the real
// service does; returns the count copied, 0 for an empty or missing control.
int GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    StandInWindow *control = Control(hDlg, nIDDlgItem);
    if (cchMax <= 0)
        return 0;
    std::string text = control ? control->text : "";
    size_t count = std::min(text.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(lpString, text.data(), count);
    lpString[count] = '\0';
    return static_cast<int>(count);
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    return Control(hDlg, nIDDlgItem);
}

HWND SetFocus(HWND hWnd)
{
    HWND previous = g_dialog.focus;
    if (hWnd != nullptr && !IsKnown(hWnd)) {
        ++g_dialog.badHandleCalls;
        return nullptr;
    }
    g_dialog.focus = hWnd;
    return previous;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    StandInWindow *control = Control(hDlg, nIDDlgItem);
    if (control == nullptr)
        return 0;
    if (Msg == WM_GETTEXTLENGTH)
        return static_cast<LRESULT>(control->text.size());
    // An end of -1 selects to the end of the text, as an edit control does.
    if (Msg == EM_SETSEL)
        g_dialog.selection = {nIDDlgItem, static_cast<LPARAM>(wParam),
                              lParam == -1 ? static_cast<LPARAM>(control->text.size()) : lParam};
    return 0;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    if (hWnd == nullptr || !IsKnown(hWnd)) {
        ++g_dialog.badHandleCalls;
        return 0;
    }
    hWnd->text = lpString;
    return 1;
}

// A box takes the focus while it is up, so the dialog has none afterwards
// until the caller sets it again. The quit message is retrieved only once
// no other posted message is left, and then ends the box.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    ++g_dialog.boxesUp;
    g_dialog.warnings.push_back(
        {hWnd, lpText, lpCaption, uType, StandInFocusedId(), g_dialog.boxesUp});
    g_dialog.focus = nullptr;
    while (!g_dialog.posted.empty()) {
        std::function<void()> message = std::move(g_dialog.posted.front());
        g_dialog.posted.pop_front();
        message();
    }
    --g_dialog.boxesUp;
    return g_dialog.quit ? 0 : IDOK;
}

// Raised whether or not a client listens; the window must be one of the
// dialog's.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild)
{
    if (hwnd == nullptr || !IsKnown(hwnd)) {
        ++g_dialog.badHandleCalls;
        return;
    }
    g_dialog.events.push_back({event, hwnd->id, idObject, idChild, hwnd->text});
}
