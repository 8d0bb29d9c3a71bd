// The masked edit: fitting a text to each mask of the dialog, and typing,
// each table run through the core class and through the widget.
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "settings/ControlTable.h"
#include "settings/MaskedEdit.h"
#include "settings/MaskedText.h"
#include "qtcore/QStringCodePage.h"
#include "../../support/TypeKeys.h"

namespace orvalis::config {
namespace {

// The dialog's masks, from its control table.
const char* const kMac = DefinitionOf(Control::MACAdd).mask;
const char* const kIp = DefinitionOf(Control::LocIPAdd).mask;
const char* const kPort = DefinitionOf(Control::LocPor).mask;
const char* const kDelay = DefinitionOf(Control::SerIntChaDel).mask;
const char* const kTimeout = DefinitionOf(Control::ConTim).mask;

struct FitCase {
    const char* name;
    const char* mask;
    std::string text;
    // The whole field with its padding, not a trimmed value: 15 characters for kIp, 17 for kMac, 5
    // for kPort.
    std::string content;
};

// The text is split at the mask's literals, and each group is padded with blanks or cut to its
// width. Once the three dots of kIp are used up, a further dot is ordinary content: "1.2.3.4.5"
// leaves "4.5" for the last group, and "...." leaves ".". A text without the expected literal
// stays in the first group, so "1921680" keeps "192" and "00.1A" keeps "00". Fitting a text that
// is already fitted changes nothing, which lets stored content be set again.
const FitCase kFitCases[] = {
    {"ip_short_group_padded", kIp, "192.168.0.10", "192.168.0  .10 "},
    {"ip_full", kIp, "255.255.255.255", "255.255.255.255"},
    {"ip_empty", kIp, "", "   .   .   .   "},
    {"ip_too_few_literals", kIp, "10.1", "10 .1  .   .   "},
    {"ip_no_literal", kIp, "1921680", "192.   .   .   "},
    {"ip_too_many_literals", kIp, "1.2.3.4.5", "1  .2  .3  .4.5"},
    {"ip_long_groups_cut", kIp, "1234.56789.0.12345", "123.567.0  .123"},
    {"ip_only_literals", kIp, "....", "   .   .   ..  "},
    {"ip_not_validated", kIp, "a.1 2.c.d", "a  .1 2.c  .d  "},
    {"ip_stored_form_unchanged", kIp, "192.168.0  .10 ", "192.168.0  .10 "},
    {"port_padded", kPort, "2051", "2051 "},
    {"port_cut", kPort, "123456", "12345"},
    {"port_empty", kPort, "", "     "},
    {"port_blanks_kept", kPort, " 51", " 51  "},
    {"timeout_cut", kTimeout, "120", "12"},
    {"timeout_empty", kTimeout, "", "  "},
    {"delay_padded", kDelay, "5", "5  "},
    {"mac_unchanged", kMac, "00:1A:2B:3C:4D:5E", "00:1A:2B:3C:4D:5E"},
    {"mac_empty", kMac, "", "  :  :  :  :  :  "},
    {"mac_missing_parts", kMac, "00:1A:2B:3C:4D", "00:1A:2B:3C:4D:  "},
    {"mac_wrong_separator", kMac, "00.1A", "00:  :  :  :  :  "},
    {"mac_long_part_cut", kMac, "1A2:3", "1A:3 :  :  :  :  "},
};

class MaskFit : public testing::TestWithParam<FitCase> {};

TEST_P(MaskFit, ThroughTheCore) {
    MaskedText text(GetParam().mask);
    text.SetText(GetParam().text);
    EXPECT_EQ(text.Text(), GetParam().content);
}

TEST_P(MaskFit, ThroughTheWidgetSetter) {
    MaskedEdit edit(GetParam().mask);
    edit.SetText(GetParam().text);
    EXPECT_EQ(edit.Text(), GetParam().content);
    // Text() gives bytes and text() what the field displays; checking both catches a setter that
    // updates only one of them.
    EXPECT_EQ(edit.text(), QString::fromLatin1(GetParam().content.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskFit, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys: '\b' is Backspace, '\x7f' is Delete; every other character is typed.
struct TypingCase {
    const char* name;
    const char* mask;
    std::string start;  // set before typing (fitted)
    // Counts the literals too, so the groups of kIp begin at 0, 4, 8 and 12.
    int caret;          // caret before typing
    // Literals count here as well: 15 covers a whole kIp field. With 0 there is only a caret.
    int selection;      // characters selected after the caret
    std::string keys;
    std::string content;
    int refused;  // characters the field refused (each one beeps)
};

// Typing overwrites and erasing leaves a blank, so nothing shifts: "10" over "192" gives "102",
// and Delete at 0 gives " 92". A literal moves the caret past its next occurrence, and is refused
// when none is left, as at caret 12. In "123.4\b\b" the first Backspace empties the 4 and the
// second steps over the dot to empty the 3, giving "12 ". Emptying a selection keeps its literals:
// 7 characters from 4 turn "168.0  " into blanks around the dot. A refused character leaves the
// selection as it was.
const TypingCase kTypingCases[] = {
    {"ip_dot_jumps_to_next_group", kIp, "", 0, 0, "192.168.0.10", "192.168.0  .10 ", 0},
    {"ip_full_group_runs_on", kIp, "", 0, 0, "1234", "123.4  .   .   ", 0},
    {"ip_letters_refused", kIp, "", 0, 0, "1a2", "12 .   .   .   ", 1},
    {"ip_blank_refused", kIp, "", 0, 0, "1 2", "12 .   .   .   ", 1},
    {"ip_colon_refused", kIp, "", 0, 0, "1:2", "12 .   .   .   ", 1},
    {"ip_dots_skip_groups", kIp, "", 0, 0, "..5", "   .   .5  .   ", 0},
    {"ip_dot_at_last_group_refused", kIp, "", 12, 0, ".", "   .   .   .   ", 1},
    {"ip_full_field_refuses_more", kIp, "", 0, 0, "2552552552559", "255.255.255.255", 1},
    {"ip_overwrites", kIp, "192.168.0.10", 0, 0, "10", "102.168.0  .10 ", 0},
    {"ip_backspace_empties", kIp, "", 0, 0, "19\b", "1  .   .   .   ", 0},
    {"ip_backspace_skips_literal", kIp, "", 0, 0, "123.4\b\b", "12 .   .   .   ", 0},
    {"ip_backspace_at_start", kIp, "192.168.0.10", 0, 0, "\b", "192.168.0  .10 ", 0},
    {"ip_delete_empties", kIp, "192.168.0.10", 0, 0, "\x7f", " 92.168.0  .10 ", 0},
    {"ip_delete_on_literal", kIp, "192.168.0.10", 3, 0, "\x7f", "192. 68.0  .10 ", 0},
    {"ip_selection_emptied_by_typing", kIp, "192.168.0.10", 0, 15, "7", "7  .   .   .   ", 0},
    {"ip_selection_kept_on_refusal", kIp, "192.168.0.10", 0, 15, "x", "192.168.0  .10 ", 1},
    {"ip_selection_deleted", kIp, "192.168.0.10", 4, 7, "\x7f", "192.   .   .10 ", 0},
    {"port_digits", kPort, "", 0, 0, "2051", "2051 ", 0},
    {"port_dot_refused", kPort, "", 0, 0, "1.2", "12   ", 1},
    {"port_sixth_digit_refused", kPort, "", 0, 0, "123456", "12345", 1},
    {"port_cleared", kPort, "2051", 0, 5, "\b", "     ", 0},
    {"timeout_third_digit_refused", kTimeout, "", 0, 0, "120", "12", 1},
    {"delay_minus_refused", kDelay, "", 0, 0, "-5", "5  ", 1},
    {"mac_letters_and_digits", kMac, "", 0, 0, "0a:1B:zz", "0a:1B:zz:  :  :  ", 0},
    {"mac_dash_refused", kMac, "", 0, 0, "00-1A", "00:1A:  :  :  :  ", 1},
    {"mac_accented_letter", kMac, "", 0, 0,
     "\xE9"
     "1",
     "\xE9"
     "1:  :  :  :  :  ",
     0},
};

class MaskTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(MaskTyping, ThroughTheCore) {
    const TypingCase& c = GetParam();
    MaskedText text(c.mask);
    text.SetText(c.start);
    // The selection goes in after SetText, since its positions refer to the fitted text.
    text.Select(static_cast<std::size_t>(c.caret), static_cast<std::size_t>(c.selection));
    int refused = 0;
    // Only Type reports a refusal. Backspace at the start of the field has no effect either, but
    // is not counted.
    for (char key : c.keys) {
        if (key == '\b')
            text.Backspace();
        else if (key == '\x7f')
            text.Delete();
        else if (!text.Type(key))
            ++refused;
    }
    EXPECT_EQ(text.Text(), c.content);
    EXPECT_EQ(refused, c.refused);
}

TEST_P(MaskTyping, ThroughKeyClicksOnTheWidget) {
    const TypingCase& c = GetParam();
    MaskedEdit edit(c.mask);
    edit.SetText(c.start);
    edit.setSelection(c.caret, c.selection);
    if (c.selection == 0) edit.setCursorPosition(c.caret);
    test::TypeKeys(&edit, app::FromWindows1252(c.keys));
    EXPECT_EQ(edit.Text(), c.content);
    EXPECT_EQ(edit.text(), app::FromWindows1252(c.content));
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskTyping, testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskedEditWidget, ArrowKeysMoveTheCaretBetweenGroups) {
    MaskedEdit edit(kIp);
    edit.SetText("");
    QTest::keyClicks(&edit, "1");
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Right);
    // The caret stands at 1 after the typed digit, and three steps take it to 4, the first
    // position of the second group. The literal at 3 counts as a step, and the blanks passed over
    // stay blank.
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.Text(), "1  .9  .   .   ");
}

TEST(MaskedEditWidget, PasteTypesEachCharacterAndUndoCannotBreakTheMask) {
    MaskedEdit edit(kIp);
    edit.SetText("");
    QApplication::clipboard()->setText(QStringLiteral("10.0.0.1"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "10 .0  .0  .1  ");
    // Undo must leave the text alone, since restoring an earlier state of the line edit could
    // bypass the mask.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString::fromLatin1("10 .0  .0  .1  "));
}

}  // namespace
}  // namespace orvalis::config
