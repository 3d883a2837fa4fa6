// The Calculate command against the host's in-memory dialog.
#include "calculate.h"
#include "resource.h"
#include "standin_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

MainDialog g_dialog;

namespace
{

// A fresh stand-in dialog and the program's state as at start-up.
void NewDialog()
{
    g_dialog = MainDialog{};
    g_dialog.window = StandInCreateDialog();
}

const char kEmpty[] = "Please fill all fields";
const char kMalformed[] = "You must enter floating-point or integer number";

using Fields = std::array<std::string, 9>;

class Calculate : public ::testing::Test
{
  protected:
    void SetUp() override { NewDialog(); }

    void Fill(const Fields &fields)
    {
        for (int k = 0; k < 9; ++k)
            StandInSetText(IDC_A11 + k, fields[k]);
    }

    void ExpectFieldsUnchanged(const Fields &fields)
    {
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(StandInText(IDC_A11 + k), fields[k]) << "field " << IDC_A11 + k;
    }

    void ExpectOneWarning(const char *text)
    {
        ASSERT_EQ(StandInWarnings().size(), 1u);
        const StandInWarning &w = StandInWarnings()[0];
        EXPECT_EQ(w.owner, g_dialog.window);
        EXPECT_EQ(w.text, text);
        EXPECT_EQ(w.caption, "Warning");
        EXPECT_EQ(w.flags, 0x30u);
    }

    // The label's name-change events so far, one for each text it was
    // given, raised once the text was set.
    void ExpectAnnounced(const std::vector<std::string> &labels)
    {
        ASSERT_EQ(StandInEvents().size(), labels.size()) << "events raised";
        for (size_t i = 0; i < labels.size(); ++i) {
            const StandInEvent &e = StandInEvents()[i];
            SCOPED_TRACE("event " + std::to_string(i + 1));
            EXPECT_EQ(e.event, EVENT_OBJECT_NAMECHANGE);
            EXPECT_EQ(e.id, IDC_RESULT);
            EXPECT_EQ(e.object, OBJID_CLIENT);
            EXPECT_EQ(e.child, CHILDID_SELF);
            EXPECT_EQ(e.text, labels[i]) << "label text when the event was raised";
        }
    }
};

const Fields kIdentity = {"1", "0", "0", "0", "1", "0", "0", "0", "1"};

TEST_F(Calculate, ShowsTheDeterminant)
{
    Fill({"1.1", "2.2", "3.3", "4.4", "5.5", "6.6", "7.7", "8.8", "9.9"});
    OnCalculate();
    EXPECT_EQ(StandInText(IDC_RESULT), "Result: 4.44531e-006");
    ExpectAnnounced({"Result: 4.44531e-006"});
    EXPECT_TRUE(StandInWarnings().empty());
    EXPECT_EQ(StandInFocusedId(), 0) << "a result moves no focus";
    EXPECT_EQ(StandInBadHandleCalls(), 0);
}

TEST_F(Calculate, EntriesThatConvertWithoutWarning)
{
    struct Case {
        Fields fields;
        const char *want;
    };
    const Case cases[] = {
        // A lone minus sign is zero.
        {{"-", "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: 0"},
        {{"-.", "5.", "007", "1", "-.5", "0", "0", "0", "1"}, "Result: -5"},
        {{"2", "0", "0", "0", "-.5", "0", "0", "0", "007"}, "Result: -7"},
        // 259 digits starting with a non-zero one overflow to infinity.
        {{std::string(259, '9'), "0", "0", "0", "1", "0", "0", "0", "1"}, "Result: inf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("first field \"" + c.fields[0].substr(0, 12) + "\"");
        NewDialog();
        Fill(c.fields);
        OnCalculate();
        EXPECT_EQ(StandInText(IDC_RESULT), c.want);
        EXPECT_TRUE(StandInWarnings().empty());
        ExpectFieldsUnchanged(c.fields);
    }
}

// Each field is checked before the next is read, so the warning is about
// the first faulty field in reading order, whatever follows it.
TEST_F(Calculate, WarnsAboutTheFirstFaultyField)
{
    struct Case {
        const char *name;
        Fields fields;
        const char *message;
        int id;
    };
    const Case cases[] = {
        {"all empty", {"", "", "", "", "", "", "", "", ""}, kEmpty, IDC_A11},
        {"malformed before empty",
         {"1", "abc", "1", "1", "", "1", "1", "1", "1"},
         kMalformed,
         IDC_A12},
        {"empty before malformed", {"1", "2", "3", "4", "", "6", "x", "8", "9"}, kEmpty, IDC_A22},
        {"last field malformed",
         {"1", "2", "3", "4", "5", "6", "7", "8", "1.2.3"},
         kMalformed,
         IDC_A33},
        {"point first", {".5", "", "", "", "", "", "", "", ""}, kMalformed, IDC_A11},
        // Texts longer than a field holds, as WM_SETTEXT can put there: never
        // valid, whatever the bytes past the 259th, and never cut to fit.
        {"259 digits and a letter",
         {"1", "2", "3", std::string(259, '1') + "x", "", "6", "7", "8", "9"},
         kMalformed,
         IDC_A21},
        {"a letter far past byte 259",
         {std::string(280, '5') + "x" + std::string(19, '5'), "2", "3", "4", "5", "6", "7", "8",
          "9"},
         kMalformed,
         IDC_A11},
        {"260 digits",
         {"1", "2", "3", "4", "5", "6", std::string(260, '7'), "8", "9"},
         kMalformed,
         IDC_A31},
        {"minus and 259 digits",
         {"1", "2", "3", "4", "5", "6", "7", "-" + std::string(259, '8'), "9"},
         kMalformed,
         IDC_A32},
        {"5000 digits",
         {"1", "2", "3", "4", "5", "6", "7", "8", std::string(5000, '9')},
         kMalformed,
         IDC_A33},
        {"empty before long",
         {"1", "", std::string(300, '3'), "", "", "", "", "", ""},
         kEmpty,
         IDC_A12},
        {"malformed before long",
         {"1", "2x", std::string(300, '3'), "", "", "", "", "", ""},
         kMalformed,
         IDC_A12},
        {"long before empty",
         {"1", std::string(300, '2'), "", "", "", "", "", "", ""},
         kMalformed,
         IDC_A12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewDialog();
        Fill(c.fields);
        OnCalculate();
        ExpectOneWarning(c.message);
        EXPECT_EQ(StandInFocusedId(), c.id) << "focus after the warning";
        StandInSelection sel = StandInLastSelection();
        if (c.message == kMalformed) {
            EXPECT_EQ(sel.id, c.id);
            EXPECT_EQ(sel.start, 0);
            EXPECT_EQ(sel.end, static_cast<LPARAM>(c.fields[c.id - IDC_A11].size()));
        } else {
            EXPECT_EQ(sel.id, 0) << "an empty field gets no selection";
        }
        EXPECT_EQ(StandInText(IDC_RESULT), "Result:");
        ExpectAnnounced({});
        ExpectFieldsUnchanged(c.fields);
        EXPECT_EQ(StandInBadHandleCalls(), 0);
    }
}

TEST_F(Calculate, WarningKeepsThePreviousResult)
{
    Fill({"2", "0", "0", "0", "3", "0", "0", "0", "4"});
    OnCalculate();
    ASSERT_EQ(StandInText(IDC_RESULT), "Result: 24");

    StandInSetText(IDC_A31, "7-");
    OnCalculate();
    ExpectOneWarning(kMalformed);
    EXPECT_EQ(StandInText(IDC_RESULT), "Result: 24");
    ExpectAnnounced({"Result: 24"});
    EXPECT_EQ(StandInFocusedId(), IDC_A31);
}

// While a warning box is up its modal loop delivers whatever is posted to
// the program: a Calculate command (the dialog procedure calls OnCalculate),
// the Exit command (it posts the quit message), or an outside program's
// change of a field. A Calculate arriving then is dropped, and the command
// that opened the box ends as it would have without it.
TEST_F(Calculate, CommandsArrivingInsideTheWarningBox)
{
    enum Message { Calc, Exit, Mend };
    struct Case {
        const char *name;
        int faulty;  // made empty or malformed, then mended with "9"
        const char *text;
        std::vector<Message> posted;
        const char *mended;  // the label once the field is mended
    };
    const Case cases[] = {
        {"one Calculate", IDC_A22, "", {Calc}, "Result: -47"},
        {"a burst of Calculate", IDC_A13, "1.2.3", std::vector<Message>(500, Calc), "Result: -21"},
        // A nested command would find nine valid fields and change the label.
        {"the field mended, then Calculate", IDC_A31, "x", {Mend, Calc}, "Result: -9"},
        {"Exit", IDC_A33, "", {Exit}, "Result: 0"},
        {"Calculate, Exit, Calculate", IDC_A12, "--1", {Calc, Exit, Calc}, "Result: 11"},
    };
    const Fields good = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", field " + std::to_string(c.faulty) + " \"" + c.text +
                     "\"");
        NewDialog();
        Fill(good);
        OnCalculate();
        ASSERT_EQ(StandInText(IDC_RESULT), "Result: -3");
        StandInSetText(c.faulty, c.text);
        const int faulty = c.faulty;
        bool exits = false;
        for (Message m : c.posted) {
            if (m == Calc)
                StandInPost([] { OnCalculate(); });
            if (m == Exit)
                StandInPost([] { StandInPostQuitMessage(); });
            if (m == Mend)
                StandInPost([faulty] { StandInSetText(faulty, "9"); });
            exits = exits || m == Exit;
        }

        OnCalculate();
        const bool malformed = c.text[0] != '\0';
        ExpectOneWarning(malformed ? kMalformed : kEmpty);
        for (const StandInWarning &w : StandInWarnings())
            EXPECT_EQ(w.depth, 1) << "a box opened inside another: " << w.text;
        EXPECT_EQ(StandInText(IDC_RESULT), "Result: -3") << "label after the box";
        ExpectAnnounced({"Result: -3"});
        EXPECT_EQ(StandInFocusedId(), c.faulty) << "focus after the box";
        const StandInSelection sel = StandInLastSelection();
        EXPECT_EQ(sel.id, malformed ? c.faulty : 0) << "selection after the box";
        if (malformed) {
            EXPECT_EQ(sel.end, static_cast<LPARAM>(std::string(c.text).size()));
        }
        EXPECT_EQ(StandInQuitPosted(), exits) << "quit message";

        // The next command runs as usual.
        StandInSetText(c.faulty, "9");
        OnCalculate();
        EXPECT_EQ(StandInWarnings().size(), 1u) << "the command after the box warned";
        EXPECT_EQ(StandInText(IDC_RESULT), c.mended) << "the command after the box";
        ExpectAnnounced({"Result: -3", c.mended});
        EXPECT_EQ(StandInBadHandleCalls(), 0);
    }
}

// Another program may change the malformed field while its box is up; the
// selection made afterwards covers the whole text the field holds then.
TEST_F(Calculate, SelectionCoversTheTextChangedDuringTheBox)
{
    struct Case {
        const char *before;
        std::string during;
    };
    const Case cases[] = {
        {"x", "1.2.3 and more"},
        {"a long malformed text", "-"},
        {"1e5", std::string(300, '7')},
        {"+5", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.before + "\" changed to " +
                     std::to_string(c.during.size()) + " bytes");
        NewDialog();
        Fill({"1", "2", "3", "4", c.before, "6", "7", "8", "10"});
        const std::string during = c.during;
        StandInPost([during] { StandInSetText(IDC_A22, during); });
        OnCalculate();
        ExpectOneWarning(kMalformed);
        const StandInSelection sel = StandInLastSelection();
        EXPECT_EQ(sel.id, IDC_A22);
        EXPECT_EQ(sel.start, 0);
        EXPECT_EQ(sel.end, static_cast<LPARAM>(c.during.size()));
        EXPECT_EQ(StandInFocusedId(), IDC_A22);
    }
}

TEST_F(Calculate, NothingCarriesOverBetweenCommands)
{
    Fill(kIdentity);
    OnCalculate();
    StandInSetText(IDC_A11, "-3");
    OnCalculate();
    EXPECT_EQ(StandInText(IDC_RESULT), "Result: -3");
    ExpectAnnounced({"Result: 1", "Result: -3"});
    EXPECT_TRUE(StandInWarnings().empty());
}

}  // namespace
