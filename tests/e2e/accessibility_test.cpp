// Quobrix.exe as a screen reader meets it: an accessibility client in the
// driver that asks the platform's accessibility layer (MSAA, oleacc) what a
// control is, when the focus moves to it and when an event says it
// changed. The client runs in the driver, so the accessible objects are the
// platform's proxies, which ask Quobrix for texts and windows by message.
#include "client.h"
#include "determinant.h"
#include "expect.h"
#include "main_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using e2e::Quobrix;
using e2e::ReadEvent;
using e2e::ReadWindow;
using e2e::Seen;
using e2e::States;

std::string FieldName(int id)
{
    const int k = id - IDC_A11;
    return "Row " + std::to_string(k / MATRIX_ORDER + 1) + ", column " +
           std::to_string(k % MATRIX_ORDER + 1);
}

// One event, read as a client reads it when it arrives.
struct Event {
    HWND window;
    LONG object_id;
    LONG child_id;
    Seen seen;
};

// Events of one kind raised in Quobrix's process, out of context: they
// arrive through the driver's message queue, which For() empties. A
// listener made before the program starts, as a screen reader runs before
// a program it reads, hears every process; it reads the events of
// Quobrix's windows only, once it knows which process that is.
class EventListener
{
  public:
    EventListener(const Quobrix &app, DWORD event)
        : EventListener(event, GetProcessId(app.process()))
    {
    }
    explicit EventListener(DWORD event, DWORD pid = 0) : pid_(pid)
    {
        current_ = this;
        hook_ = SetWinEventHook(event, event, nullptr, OnEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~EventListener()
    {
        if (hook_ != nullptr)
            UnhookWinEvent(hook_);
        current_ = nullptr;
    }
    EventListener(const EventListener &) = delete;
    EventListener &operator=(const EventListener &) = delete;

    bool hooked() const { return hook_ != nullptr; }
    // Reads the events of app's windows from now on, and those that came
    // before it was known.
    void Follow(const Quobrix &app)
    {
        pid_ = GetProcessId(app.process());
        for (const Event &e : early_)
            Keep(e.window, e.object_id, e.child_id);
        early_.clear();
    }
    // The events for window so far, after those that are waiting.
    std::vector<Event> For(HWND window)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        std::vector<Event> out;
        for (const Event &e : events_)
            if (e.window == window)
                out.push_back(e);
        return out;
    }

  private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object_id, LONG child_id,
                                 DWORD, DWORD)
    {
        if (current_ == nullptr)
            return;
        if (current_->pid_ == 0)
            current_->early_.push_back({window, object_id, child_id, {}});
        else
            current_->Keep(window, object_id, child_id);
    }
    void Keep(HWND window, LONG object_id, LONG child_id)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == pid_)
            events_.push_back(
                {window, object_id, child_id, ReadEvent(window, object_id, child_id)});
    }

    static EventListener *current_;
    HWINEVENTHOOK hook_ = nullptr;
    DWORD pid_;
    std::vector<Event> early_;
    std::vector<Event> events_;
};
EventListener *EventListener::current_ = nullptr;

// Screen readers run their client in a single-threaded apartment.
class Accessibility : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }
};

// The fields as a screen reader finds them when the user clicks into each
// in turn, the first one last (it has the focus at start): each named by
// its row and column, a text field that has the focus.
TEST_F(Accessibility, EachFieldIsNamedWhenTheFocusMovesToIt)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    EventListener focus(app, EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(focus.hooked()) << "SetWinEventHook failed, error " << GetLastError();

    std::string why;
    for (int k = 1; k <= MATRIX_ENTRIES; ++k) {
        const int id = IDC_A11 + k % MATRIX_ENTRIES;
        SCOPED_TRACE("field " + std::to_string(id));
        // The first field's focus event at start-up may be read only now,
        // when another field has the focus: the click's own event is the
        // one after those.
        const size_t before = focus.For(app.item(id)).size();
        ASSERT_TRUE(app.ClickToFocus(id, &why)) << why;
        std::vector<Event> events;
        auto clicked = [&] {
            events = focus.For(app.item(id));
            return events.size() > before;
        };
        ASSERT_TRUE(e2e::WaitFor(clicked)) << "no focus event for the field after the click";
        const Event &e = events.back();
        EXPECT_EQ(e.object_id, OBJID_CLIENT);
        ASSERT_EQ(e.seen.result, S_OK) << "AccessibleObjectFromEvent";
        EXPECT_EQ(e.seen.name, FieldName(id)) << "name";
        EXPECT_EQ(e.seen.role, ROLE_SYSTEM_TEXT) << "role";
        const long state = STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE;
        EXPECT_EQ(e.seen.state & (state | STATE_SYSTEM_INVISIBLE), state)
            << "state " << States(e.seen.state);
    }
}

// A screen reader runs before the program it reads: the focus that
// start-up puts into the first field is announced once the window is
// shown, with the field's name.
TEST_F(Accessibility, AClientAlreadyRunningHearsTheFocusInTheFirstField)
{
    EventListener focus(EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(focus.hooked()) << "SetWinEventHook failed, error " << GetLastError();
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    focus.Follow(app);
    std::vector<Event> events;
    ASSERT_TRUE(e2e::WaitFor([&] { return !(events = focus.For(app.item(IDC_A11))).empty(); }))
        << "no focus event for field " << IDC_A11 << " after the start";
    const Event &e = events.back();
    EXPECT_EQ(e.object_id, OBJID_CLIENT);
    ASSERT_EQ(e.seen.result, S_OK) << "AccessibleObjectFromEvent";
    EXPECT_EQ(e.seen.name, FieldName(IDC_A11)) << "name";
    EXPECT_EQ(e.seen.role, ROLE_SYSTEM_TEXT) << "role";
    EXPECT_EQ(e.seen.state & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_INVISIBLE), STATE_SYSTEM_FOCUSED)
        << "state " << States(e.seen.state);
}

// What a client that has just found the window sees when it walks the
// dialog's children from the dialog's own object, before it has asked
// any control anything: every control of the template once, by its name,
// and besides them only the fields' invisible names.
TEST_F(Accessibility, TheFirstWalkFromTheDialogFindsEveryControlByName)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::vector<e2e::Child> children;
    std::string why;
    ASSERT_TRUE(e2e::WalkChildren(app.dialog(), &children, &why)) << why;
    for (const Control &want : kControls) {
        int seen = 0;
        for (const e2e::Child &child : children)
            if (child.window == app.item(want.id)) {
                ++seen;
                EXPECT_EQ(child.seen.name,
                          want.classOrdinal == kEdit ? FieldName(want.id) : want.title)
                    << "name of control " << want.id;
                EXPECT_EQ(child.seen.state & STATE_SYSTEM_INVISIBLE, 0)
                    << "control " << want.id << " is invisible to a client";
            }
        EXPECT_EQ(seen, 1) << "control " << want.id << " in a walk of " << children.size()
                           << " children";
    }
    for (const e2e::Child &child : children)
        if (GetDlgCtrlID(child.window) >= IDC_NAME_A11) {
            EXPECT_NE(child.seen.state & STATE_SYSTEM_INVISIBLE, 0)
                << "child " << GetDlgCtrlID(child.window) << " " << e2e::Show(child.seen.name)
                << " is presented";
        }
}

// The center of an object's place on the screen, where a screen reader
// moves the mouse to click an object for its user.
bool RouteMouseTo(const e2e::Child &child)
{
    return e2e::ClickAt((child.location.left + child.location.right) / 2,
                        (child.location.top + child.location.bottom) / 2, child.window);
}

// A user with a screen reader and without Tab: the fields filled through
// the reader (put_accValue), the mouse routed to an object found by the
// walk, Space on the focused button, and the focus and its announcement
// after a warning.
TEST_F(Accessibility, AReaderUserWorksTheDialogWithoutTab)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    EventListener focus(app, EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(focus.hooked()) << "SetWinEventHook failed, error " << GetLastError();
    std::vector<e2e::Child> children;
    std::string why;
    ASSERT_TRUE(e2e::WalkChildren(app.dialog(), &children, &why)) << why;
    auto child = [&](int id) {
        for (const e2e::Child &c : children)
            if (c.window == app.item(id))
                return c;
        return e2e::Child{};
    };

    for (int k = 0; k < MATRIX_ENTRIES; ++k) {
        const int id = IDC_A11 + k;
        EXPECT_EQ(e2e::SetValue(app.item(id), e2e::kGood[static_cast<size_t>(k)]), S_OK)
            << "put_accValue on field " << id;
        EXPECT_EQ(app.Text(id), e2e::kGood[static_cast<size_t>(k)]) << "field " << id;
    }
    ASSERT_TRUE(RouteMouseTo(child(IDC_CALCULATE))) << "the mouse routed to Calculate missed it";
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == e2e::kGoodLabel; }))
        << "the mouse routed to Calculate: label " << e2e::Show(app.Label());
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(IDC_CALCULATE); }))
        << "focus after a click on Calculate: " << app.FocusName();

    // Space presses the focused button.
    ASSERT_EQ(e2e::SetValue(app.item(IDC_A33), "0"), S_OK);
    e2e::PressKey(VK_SPACE);
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Label() == "Result: 27"; }))
        << "Space on Calculate with 1 2 3 / 4 5 6 / 7 8 0: label " << e2e::Show(app.Label());

    ASSERT_TRUE(RouteMouseTo(child(IDC_A22)))
        << "the mouse routed to field " << IDC_A22 << " missed it";
    EXPECT_TRUE(e2e::WaitFor([&] { return app.Focus() == app.item(IDC_A22); }))
        << "the mouse routed to field " << IDC_A22 << ": focus on " << app.FocusName();

    // After the warning the focus is on the empty field, and a listener
    // hears it land there with the field's name.
    ASSERT_EQ(e2e::SetValue(app.item(IDC_A22), ""), S_OK);
    ASSERT_TRUE(RouteMouseTo(child(IDC_CALCULATE))) << "the mouse routed to Calculate missed it";
    e2e::Texts texts = e2e::kGood;
    texts[IDC_A22 - IDC_A11] = "";
    texts[IDC_A33 - IDC_A11] = "0";
    const size_t heard = focus.For(app.item(IDC_A22)).size();
    ASSERT_TRUE(e2e::ExpectWarning(app, {"field 1005 emptied through the reader", e2e::kFill,
                                         IDC_A22, texts, "Result: 27", e2e::Dismiss::Enter}));
    std::vector<Event> events;
    ASSERT_TRUE(e2e::WaitFor([&] {
        return (events = focus.For(app.item(IDC_A22))).size() > heard;
    })) << "no focus event for field "
        << IDC_A22 << " after the warning";
    EXPECT_EQ(events.back().seen.name, FieldName(IDC_A22)) << "name heard after the warning";
}

// The role the platform gives any window of a class, from one the driver
// makes itself: Wine 8's proxies give buttons and static texts the generic
// role of a window's client area.
long PlatformRole(const char *class_name, DWORD style)
{
    HWND window = CreateWindowExA(0, class_name, "x", style, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    const long role = ReadWindow(window).role;
    DestroyWindow(window);
    return role;
}

// Every control of the template as a client reads it, once the fields have
// their names: name, value, role and state; and the names' labels
// themselves are never presented, and made once.
TEST_F(Accessibility, NameRoleAndStateOfEachControl)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    std::string why;
    ASSERT_TRUE(app.SetAll(e2e::kGood, &why)) << why;

    for (const Control &want : kControls) {
        SCOPED_TRACE("control " + std::to_string(want.id));
        const bool field = want.classOrdinal == kEdit;
        const Seen seen = ReadWindow(app.item(want.id));
        ASSERT_EQ(seen.result, S_OK) << "AccessibleObjectFromWindow";
        EXPECT_EQ(seen.name, field ? FieldName(want.id) : want.title) << "name";
        if (field) {
            EXPECT_EQ(seen.value, app.Text(want.id)) << "value";
        }
        const long role =
            field ? ROLE_SYSTEM_TEXT
                  : PlatformRole(ClassName(want.classOrdinal),
                                 want.style & ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(seen.role, role) << "role";
        // Shown and enabled; the focus where start-up put it.
        const long focused = want.id == IDC_A11 ? STATE_SYSTEM_FOCUSED : 0;
        const long shown = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED;
        EXPECT_EQ(seen.state & shown, focused) << "state " << States(seen.state);
        if (field) {
            EXPECT_EQ(seen.state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY),
                      STATE_SYSTEM_FOCUSABLE)
                << "state " << States(seen.state);
        }
    }
    for (int id = IDC_A11; id <= IDC_A33; ++id) {
        HWND label = GetWindow(app.item(id), GW_HWNDPREV);
        ASSERT_NE(label, nullptr) << "nothing before field " << id << " in z order";
        EXPECT_EQ(e2e::ClassOf(label), "Static") << "before field " << id;
        EXPECT_FALSE(IsWindowVisible(label)) << "the name of field " << id << " is shown";
        EXPECT_NE(ReadWindow(label).state & STATE_SYSTEM_INVISIBLE, 0)
            << "the name of field " << id << " is not invisible to a client";
    }
    // Asked again, the fields make no second set of names.
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        ReadWindow(app.item(id));
    int children = 0;
    for (HWND c = GetWindow(app.dialog(), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, static_cast<int>(std::size(kControls)) + MATRIX_ENTRIES)
        << "child windows: the template's and one name for each field";
}

// A result is announced: the label raises its name-change event after
// each Calculate that gives one, and a client that reads the label then
// hears the new text. A warning raises none (the event for the result
// after it is the next one).
TEST_F(Accessibility, EachResultRaisesTheLabelsNameChange)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    EventListener names(app, EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(names.hooked()) << "SetWinEventHook failed, error " << GetLastError();
    HWND label = app.item(IDC_RESULT);

    std::string why;
    ASSERT_TRUE(app.EnterAndCalculate(e2e::kGood, &why)) << why;
    std::vector<Event> events;
    EXPECT_TRUE(e2e::WaitFor([&] { return !(events = names.For(label)).empty(); }))
        << "no name-change event of the label after Calculate";

    e2e::Texts texts = e2e::kGood;
    texts[IDC_A23 - IDC_A11] = "";
    ASSERT_TRUE(
        e2e::ExpectWarning(app, {"field 1006 emptied", e2e::kFill, IDC_A23, texts, e2e::kGoodLabel},
                           e2e::SetAndCheckWarning));
    texts[IDC_A23 - IDC_A11] = "0";
    ASSERT_TRUE(app.SetAndCalculate(texts, &why)) << why;
    ASSERT_EQ(app.Label(), "Result: -39") << "entries " << e2e::Describe(texts);
    EXPECT_TRUE(e2e::WaitFor([&] { return (events = names.For(label)).size() >= 2; }));

    const char *heard[] = {e2e::kGoodLabel, "Result: -39"};
    ASSERT_EQ(events.size(), std::size(heard)) << "name-change events of the label";
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i + 1));
        EXPECT_EQ(events[i].object_id, OBJID_CLIENT);
        EXPECT_EQ(events[i].child_id, CHILDID_SELF);
        ASSERT_EQ(events[i].seen.result, S_OK) << "AccessibleObjectFromEvent";
        EXPECT_EQ(events[i].seen.name, heard[i]) << "the label's name when the event came";
    }
}

// While a warning box is up, a client's first questions to the program, the
// ones that make the fields' names, are answered: the box's modal loop
// handles what the client sends. The client asks from a thread of its own
// so that a program that does not answer fails the test instead of
// hanging it.
TEST_F(Accessibility, AClientIsAnsweredWhileAWarningIsUp)
{
    Quobrix app;
    ASSERT_TRUE(app.started()) << app.failure();
    app.PostCalculate();
    const e2e::Texts empty(MATRIX_ENTRIES, "");
    const e2e::Warning warning{"nine empty fields", e2e::kFill, IDC_A11, empty, "Result:"};
    std::vector<std::string> failures;
    e2e::MessageBoxView view;
    ASSERT_TRUE(e2e::Report(&failures, e2e::AwaitWarning(app, warning, &view, &failures)));

    struct Answers {
        std::atomic<bool> done{false};
        std::vector<std::string> names;
    };
    auto answers = std::make_shared<Answers>();
    std::vector<HWND> fields;
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        fields.push_back(app.item(id));
    std::thread([answers, fields] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        for (HWND field : fields)
            answers->names.push_back(ReadWindow(field).name);
        CoUninitialize();
        answers->done = true;
    }).detach();
    ASSERT_TRUE(e2e::WaitFor([&] { return answers->done.load(); }))
        << "the client's calls did not return within " << e2e::kWaitMs << " ms";
    for (int id = IDC_A11; id <= IDC_A33; ++id)
        EXPECT_EQ(answers->names[static_cast<size_t>(id - IDC_A11)], FieldName(id))
            << "name of field " << id << " read while the box is up";
    EXPECT_TRUE(IsWindow(view.box)) << "the box closed while the client asked";
    ASSERT_TRUE(e2e::Report(&failures, e2e::DismissWarning(app, warning, view, &failures)));
}

}  // namespace
