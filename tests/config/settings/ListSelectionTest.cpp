// The list box: set by index, operator picks, typing with completion; one
// table of typing sequences run through the core class and the widget.
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "settings/ListCombo.h"
#include "settings/ListSelection.h"
#include "qtcore/QStringCodePage.h"
#include "../../support/TypeKeys.h"

namespace orvalis::config {
namespace {

// Drives ListSelection directly and ListCombo through Qt key events, and holds both to the same
// expected index, text and number of change events. Setting the index from code is silent, while a
// key or a pick that moves the index counts as a change: the core shows it by its index and the
// result of Pick, the widget by its Change signal. A test that counts signals attaches its spy
// after setting the start entry, so the count covers only the action under test. Index -1 means
// that no entry is selected, although the text may still hold what was typed.
const std::vector<std::string> kModes = {"0- Servidor", "1- Cliente"};
// Windows-1252, as the record and the dialog keep them.
const std::vector<std::string> kParity = {" 0- Sem paridade", "1- Paridade par", "2- Paridade \xEDmpar",
                                          "3- Paridade marca", "4- Paridade espa\xE7o"};

struct SetCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    int index;
    // Equal to `index` when that names an entry; otherwise -1. With two entries, 2 is already out
    // of range and clears the selection rather than falling back to the last entry.
    int selected;
    std::string text;
};

const SetCase kSetCases[] = {
    {"first", 0, 0, "0- Servidor"}, {"last", 1, 1, "1- Cliente"},    {"minus_one", -1, -1, ""},
    {"negative", -7, -1, ""},       {"one_past_the_end", 2, -1, ""}, {"far_too_large", 255, -1, ""},
};

class ListSetIndex : public testing::TestWithParam<SetCase> {};

TEST_P(ListSetIndex, SelectsOnlyEntriesAndRaisesNoChangeEvent) {
    const SetCase& c = GetParam();
    ListSelection list(kModes);
    // Gives entry 0 when 1 is expected and entry 1 in all other cases. Even the cases that end at
    // -1 thus begin with a real entry, and a call that did nothing would fail.
    list.SetItemIndex(1 - (c.selected == 1 ? 1 : 0));  // start elsewhere, so that a change could show
    list.SetItemIndex(c.index);
    EXPECT_EQ(list.ItemIndex(), c.selected);
    EXPECT_EQ(list.Text(), c.text);

    ListCombo combo(kModes);
    combo.SetItemIndex(c.selected == 1 ? 0 : 1);
    QSignalSpy changes(&combo, &ListCombo::Change);
    combo.SetItemIndex(c.index);
    EXPECT_EQ(combo.ItemIndex(), c.selected);
    // fromLatin1 is enough here because the entries of kModes are plain ASCII; the typing tests
    // need the Windows-1252 conversion.
    EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.text.c_str()));
    EXPECT_EQ(changes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(List, ListSetIndex, testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys: '\b' Backspace, '\x7f' Delete, every other character typed. Before
// the keys the entry `start` is set, which selects its whole text.
struct TypingCase {
    const char* name;
    const std::vector<std::string>* entries;
    // With -1 the field starts empty, so there is no text to select.
    int start;
    std::string keys;
    int index;
    std::string text;
    int changes;  // change events raised
};

// Typing looks for the first entry that begins with the text typed so far, while erasing never
// completes. For "1\b" from entry 0, the "1" replaces the selected text and completes to "1-
// Cliente" (first change, index 1); Backspace then removes the completed tail, leaving "1" and
// index -1 (second change). In "1- Clientes" the index stays at 1 until the final "s" matches
// nothing, which again makes two changes. In kParity a typed "0" finds nothing because that entry
// begins with a blank.
const TypingCase kTypingCases[] = {
    {"digit_selects_and_completes", &kModes, 0, "1", 1, "1- Cliente", 1},
    {"same_entry_raises_nothing", &kModes, 0, "0", 0, "0- Servidor", 0},
    {"typing_on_through_the_completion", &kModes, 0, "1- c", 1, "1- Cliente", 1},
    {"backspace_after_completion", &kModes, 0, "1\b", -1, "1", 2},
    {"backspace_on_whole_text", &kModes, 1, "\b", -1, "", 1},
    {"delete_on_whole_text", &kModes, 1, "\x7f", -1, "", 1},
    {"no_entry_begins_so", &kModes, 0, "x", -1, "x", 1},
    {"mismatch_then_match_again", &kModes, -1, "x\b0", 0, "0- Servidor", 1},
    {"case_ignored", &kModes, -1, "1- CLIE", 1, "1- Cliente", 1},
    {"past_the_entry_text", &kModes, 0, "1- Clientes", -1, "1- Clientes", 2},
    {"accented_letter_case_ignored", &kParity, -1, "2- PARIDADE \xCD", 2, "2- Paridade \xEDmpar", 1},
    {"first_matching_entry", &kParity, -1, "4", 4, "4- Paridade espa\xE7o", 1},
    {"leading_blank_entry", &kParity, -1, " ", 0, " 0- Sem paridade", 1},
    {"digit_that_begins_no_entry", &kParity, -1, "0", -1, "0", 0},
};

class ListTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(ListTyping, ThroughTheCore) {
    const TypingCase& c = GetParam();
    ListSelection list(*c.entries);
    list.SetItemIndex(c.start);
    int changes = 0;
    for (char key : c.keys) {
        // The core raises no event here, so a change is taken as a different index after the whole
        // key. Typing "0" over entry 0 ends where it began and counts as none.
        const int before = list.ItemIndex();
        if (key == '\b')
            list.Backspace();
        else if (key == '\x7f')
            list.Delete();
        else
            EXPECT_TRUE(list.Type(key));  // a list box takes every character
        changes += list.ItemIndex() != before ? 1 : 0;
    }
    EXPECT_EQ(list.ItemIndex(), c.index);
    EXPECT_EQ(list.Text(), c.text);
    EXPECT_EQ(changes, c.changes);
}

// Shown and focused, as when the operator types into it.
void Focus(QWidget& w) {
    // Returns void because the ASSERT macros leave the function with a bare return. The window
    // must be shown and active before the widget can really hold the focus, hence the wait ahead
    // of the last check.
    w.show();
    QApplication::setActiveWindow(&w);
    w.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.hasFocus());
}

TEST_P(ListTyping, ThroughKeyClicksOnTheWidget) {
    const TypingCase& c = GetParam();
    ListCombo combo(*c.entries);
    Focus(combo);
    combo.SetItemIndex(c.start);
    if (c.start >= 0) {
        ASSERT_EQ(combo.lineEdit()->selectedText(), combo.currentText());
    }
    QSignalSpy changes(&combo, &ListCombo::Change);
    test::TypeKeys(&combo, app::FromWindows1252(c.keys));
    EXPECT_EQ(combo.ItemIndex(), c.index);
    EXPECT_EQ(combo.currentText(), app::FromWindows1252(c.text));
    EXPECT_EQ(combo.currentIndex(), c.index);
    EXPECT_EQ(changes.count(), c.changes);
}

INSTANTIATE_TEST_SUITE_P(List, ListTyping, testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListPick, EveryChangeOfTheIndexRaisesOneEvent) {
    ListSelection list(kModes);
    list.SetItemIndex(0);
    // Pick returns whether the index moved: 0 to 1 is true, 1 to 1 is false, and 1 back to 0 is
    // true.
    EXPECT_TRUE(list.Pick(1));
    EXPECT_EQ(list.Text(), "1- Cliente");
    EXPECT_FALSE(list.Pick(1));
    EXPECT_TRUE(list.Pick(0));
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST(ListComboWidget, ArrowKeysPickAndRaiseTheChangeEvent) {
    ListCombo combo(kModes);
    combo.SetItemIndex(0);
    QSignalSpy changes(&combo, &ListCombo::Change);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes.count(), 1);
    // The list does not wrap round, so the index stays at 1 and the count does not grow.
    QTest::keyClick(&combo, Qt::Key_Down);  // already the last entry
    EXPECT_EQ(changes.count(), 1);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(changes.count(), 2);
}

TEST(ListComboWidget, LeavingTheFieldDoesNotSelectAnEntryTheTextSpellsOut) {
    ListCombo combo(kModes);
    Focus(combo);
    combo.SetItemIndex(1);
    // Setting the entry selects its whole text. End drops that selection, so that "s" is appended,
    // giving "1- Clientes", rather than replacing everything.
    QTest::keyClick(&combo, Qt::Key_End);
    QTest::keyClicks(&combo, "s");
    QTest::keyClick(&combo, Qt::Key_Backspace);  // "1- Cliente" again, typed, no entry
    ASSERT_EQ(combo.currentText(), QStringLiteral("1- Cliente"));
    ASSERT_EQ(combo.ItemIndex(), -1);
    // An editable QComboBox may look its text up among the items when editing ends. Both triggers,
    // the signal and Return, must leave the index at -1 although the text equals entry 1.
    emit combo.lineEdit()->editingFinished();
    QTest::keyClick(&combo, Qt::Key_Return);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.currentIndex(), -1);
}

}  // namespace
}  // namespace orvalis::config
