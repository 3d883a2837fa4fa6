/*
 * Reads, checks and dismisses the warning box of the tested program, noting each mismatch as a
 * line in a failures list. SetAndCheckWarning fills the fields and posts the command; CheckWarning
 * then runs AwaitWarning, which fills a MessageBoxView, and DismissWarning, which acts on the
 * window handles in that view. A false return means that the sequence could not go on. A mismatch
 * alone still returns true, so a caller must look at the list as well.
 */
#include "warning_box.h"

#include "determinant.h"
#include "window_manager.h"

#include <cctype>
#include <cstring>

namespace e2e
{

IconColours ReadIconColours(HWND box, const RECT &icon)
{
    IconColours out;
    RECT frame;
    GetWindowRect(box, &frame);
    const long w = icon.right - icon.left, h = icon.bottom - icon.top;
    // The X window carries the caption as its name; there is one box on
    // this private display at a time.
    const std::string caption = TextOf(box);
    // The caption goes between single quotes into the -name argument below, so only letters,
    // digits and spaces may pass: a quote in it would end the argument early.
    for (char c : caption)
        if (!isalnum(static_cast<unsigned char>(c)) && c != ' ') {
            out.counts = "caption " + Show(caption) + " cannot name the X window";
            return out;
        }
    // The box's own X window, named by its caption: a capture of the root
    // shows an owned popup as black. In the virtual desktop that window is
    // the whole box, as Wine draws its frame; under a window manager, which
    // draws the frame, it is the box's client area.
    POINT origin{frame.left, frame.top};
    if (UnderWindowManager()) {
        // Where the icon is now: the window manager may have moved the box
        // since its rectangle was read.
        origin = POINT{0, 0};
        ClientToScreen(box, &origin);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                _stricmp(ClassOf(child).c_str(), "Static") == 0) {
                // Moves the origin back by the distance the box has travelled, so that the
                // subtraction below yields the icon's present offset. With icon.left 110, now.left
                // 130 and a client area starting at 120, origin.x becomes 100 and the offset 10,
                // the same as 130 - 120.
                RECT now;
                GetWindowRect(child, &now);
                origin.x -= now.left - icon.left;
                origin.y -= now.top - icon.top;
            }
    }
    std::string rgb;
    const bool read = ReadDisplayPixels("-name '" + caption + "'", icon.left - origin.x,
                                        icon.top - origin.y, w, h, &rgb, &out.counts);
    if (!read)
        return out;
    int yellow = 0, red = 0, blue = 0;
    // Three bytes make a pixel; an incomplete group at the end is dropped. The casts keep bytes
    // above 127 from turning negative.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = static_cast<unsigned char>(rgb[i]);
        const int g = static_cast<unsigned char>(rgb[i + 1]);
        const int b = static_cast<unsigned char>(rgb[i + 2]);
        // The first range that fits takes the pixel: (255, 200, 0) counts as yellow and (200, 0,
        // 0) as red, while white, black and greys fit none.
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
    // The division is in integers: 400 yellow pixels allow at most 99 red and 99 blue ones. The
    // minimum keeps a blank icon or a few stray pixels from passing.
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
            // The mask drops the other style bits, which would upset the comparison. Of several
            // labels with text, the last one visited is kept.
            if ((style & SS_TYPEMASK) == SS_ICON) {
                view.has_icon = true;
                GetWindowRect(child, &view.icon_rect);
            } else if (!TextOf(child).empty()) {
                view.text = TextOf(child);
            }
        } else if (_stricmp(cls.c_str(), "Button") == 0) {
            // Both lists grow together, so one index names the same button in each.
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

// A hook procedure has no argument for the caller's own data, so the text travels through this
// variable.
std::string g_ok_text;

// A message box's buttons have their texts once WM_INITDIALOG returns, and
// a box that ends there is never shown.
LRESULT CALLBACK EndBoxAfterInit(int code, WPARAM wparam, LPARAM lparam)
{
    const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lparam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        char text[64];
        // The count leaves out the terminating null, so at most 63 characters arrive and a failed
        // read gives an empty text.
        const auto n = GetDlgItemTextA(message->hwnd, IDOK, text, sizeof text);
        g_ok_text.assign(text, n);
        EndDialog(message->hwnd, IDOK);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

// The probe box is opened on the first call; later calls return the stored text, even an empty
// one, which AwaitWarning reports. The hook has to be set before MessageBoxA, which returns only
// once the box has ended, and it covers this thread alone.
const std::string &OkButtonText()
{
    static bool read = false;
    if (!read) {
        HHOOK hook =
            SetWindowsHookExA(WH_CALLWNDPROCRET, EndBoxAfterInit, nullptr, GetCurrentThreadId());
        MessageBoxA(nullptr, "probe", "probe", MB_OK | MB_ICONWARNING);
        // Left in place, the hook would also end later dialogs of this thread that have an
        // initialisation message.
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
    // A box counts first, even if the label has changed too. A changed label without a box ends
    // the wait with box still null, instead of using up the whole time limit.
    WaitFor([&] { return (box = app.OwnedPopup()) != nullptr || app.Label() != warning.label; });
    if (box == nullptr) {
        failures->push_back(where + ": expected the warning " + Show(warning.message) +
                            ", no box opened; label " + Show(app.Label()));
        return false;
    }
    const MessageBoxView seen = ReadMessageBox(box);
    // Notes a failed check and carries on, so that one run reports every mismatch of the box.
    auto expect = [&](bool holds, const std::string &what) {
        if (!holds)
            failures->push_back(where + ": " + what);
    };
    expect(seen.text == warning.message,
           "the box says " + Show(seen.text) + ", expected " + Show(warning.message));
    expect(seen.caption == "Warning", "caption " + Show(seen.caption) + ", expected \"Warning\"");
    expect(seen.owner == app.dialog(), "box not owned by the main dialog");
    expect(!OkButtonText().empty(), "no text read from a message box's OK button");
    // Comparing whole lists checks the number of buttons and their text in one go.
    expect(seen.buttons == std::vector<std::string>{OkButtonText()},
           std::to_string(seen.buttons.size()) + " buttons, expected one " + Show(OkButtonText()));
    expect(seen.button_ids == std::vector<int>{IDOK}, "button identifiers other than IDOK alone");
    expect(seen.has_icon, "no icon");
    if (seen.has_icon && warning.icon_pixels) {
        // Polled: the box may not have drawn itself yet.
        IconColours colours;
        // The lambda writes to colours outside it, so after a timeout the message shows the counts
        // of the last attempt.
        const bool looks = WaitFor(
            [&] {
                colours = ReadIconColours(box, seen.icon_rect);
                return colours.warning;
            },
            3000);
        expect(looks, "the icon does not look like the warning triangle: " + colours.counts);
    }
    expect(!IsWindowEnabled(app.dialog()), "main dialog not disabled");
    if (seen.ok == nullptr) {
        failures->push_back(where + ": no OK button");
        return false;
    }
    *view = seen;
    return true;
}

// Needs a view from an AwaitWarning that returned true, as its box and ok handles are used here
// without a null check.
bool DismissWarning(const Quobrix &app, const Warning &warning, const MessageBoxView &view,
                    std::vector<std::string> *failures)
{
    const std::string &where = warning.where;
    const char *method = warning.how == Dismiss::Enter     ? "Enter"
                         : warning.how == Dismiss::ClickOk ? "a click on OK"
                                                           : "a click sent to its OK button";
    // The posted message is addressed to the button itself, so the box need not be in the
    // foreground.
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
        else if (!Click(view.ok, kWaitMs, [&] { return !IsWindow(view.box); }))
            failures->push_back(where + ": a click on OK did not land on it");
    }
    // A click that missed has only been noted so far; whether the box is gone decides if the
    // checks below can run.
    if (!WaitFor([&] { return !IsWindow(view.box); })) {
        failures->push_back(where + ": the warning box stayed open after " + method);
        return false;
    }

    const int faulty = warning.faulty;
    // Polled, since the focus may return to the field only after the box is gone.
    if (!WaitFor([&] { return app.Focus() == app.item(faulty); }, 3000))
        failures->push_back(where + ": after " + method + " the focus is on " + app.FocusName() +
                            ", expected field " + std::to_string(faulty));
    // Compares the characters; comparing the pointers could miss an equal text stored elsewhere.
    if (std::string(warning.message) == kNumber) {
        // Edit controls count positions in characters.
        const size_t length = Characters(warning.texts[static_cast<size_t>(faulty - IDC_A11)]);
        // The low word is the start and the high word the end: for "abc" the value is 0x00030000,
        // the range 0..3.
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
    // The identifiers run on from IDC_A11 in the order of texts, so k serves both as offset and as
    // index.
    for (int k = 0; k < MATRIX_ENTRIES; ++k)
        if (app.Text(IDC_A11 + k) != warning.texts[static_cast<size_t>(k)])
            failures->push_back(where + ": field " + std::to_string(IDC_A11 + k) + " changed to " +
                                Show(app.Text(IDC_A11 + k)));
    return true;
}

bool CheckWarning(const Quobrix &app, const Warning &warning, std::vector<std::string> *failures)
{
    MessageBoxView view;
    // Without a box or an OK button the dismissal is skipped, as there is nothing to act on.
    return AwaitWarning(app, warning, &view, failures) &&
           DismissWarning(app, warning, view, failures);
}

bool SetAndCheckWarning(const Quobrix &app, const Warning &warning,
                        std::vector<std::string> *failures)
{
    std::string why;
    if (!app.SetAll(warning.texts, &why)) {
        failures->push_back(warning.where + ": " + why);
        return false;
    }
    app.PostCalculate();
    // What the fields hold afterwards, the beginning of a longer text.
    Warning held = warning;
    // The checks compare against what the fields can hold; with the text as entered, an overlong
    // entry would be reported as changed.
    for (std::string &text : held.texts)
        text = Held(text);
    return CheckWarning(app, held, failures);
}

}  // namespace e2e
