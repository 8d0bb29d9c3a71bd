// The sequences window's edits of the list and of the steps, as a table: the
// list before, what is selected, the list and selection after (or no edit).
#include "sequence/Edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvalis::sequence {
namespace {

// The steps all differ, so a lost, swapped or misplaced one shows up when the lists are compared.
// kNew is in neither sequence of kTwo, so its place in a result tells where the edit put it.
const Step kA = Step::Command("A");
const Step kB = Step::Pause(250);
const Step kC = Step::Wait("OK", 2000);
const Step kNew = Step::Command("NOVO");

// Two sequences: "S" with three steps and "T" with none.
const Sequences kTwo{{"S", {kA, kB, kC}}, {"T", {}}};

// One row of the table: `edit` is called with a copy of kTwo, and an empty `expected` means the
// edit must be refused. The name becomes part of the test's name, so gtest wants it unique and
// made of letters, digits and underscores.
struct Case {
    const char* name;
    std::function<std::optional<Edited>(const Sequences&)> edit;
    // The list after, then the selected sequence and the selected step, both counted from 0 with
    // -1 for none. Rows about the list of sequences leave the step out, so the default Edited
    // gives it is what gets compared.
    std::optional<Edited> expected;
};

// Filled in at program start from the constants above, in the order they are written, so the table
// has to stay below them.
const Case kCases[] = {
    // The list of sequences.
    {"AddNamedAsTyped", [](auto& l) { return AddSequence(l, 0, "U"); },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"U", {}}}, 2}},
    {"AddWithoutNameTakesTheDefault", [](auto& l) { return AddSequence(l, -1, ""); },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"Nova sequ\xC3\xAAncia", {}}}, 2}},
    {"AddWithTheSelectedNameTakesTheDefault", [](auto& l) { return AddSequence(l, 1, "T"); },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"Nova sequ\xC3\xAAncia", {}}}, 2}},
    {"AddWithAnotherTakenNameNumbersIt", [](auto& l) { return AddSequence(l, 1, "S"); },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"S (2)", {}}}, 2}},
    {"Rename", [](auto& l) { return RenameSequence(l, 1, "U"); }, Edited{{{"S", {kA, kB, kC}}, {"U", {}}}, 1}},
    {"RenameToATakenNameNumbersIt", [](auto& l) { return RenameSequence(l, 1, "S"); },
     Edited{{{"S", {kA, kB, kC}}, {"S (2)", {}}}, 1}},
    {"RenameToItsOwnNameIsNoEdit", [](auto& l) { return RenameSequence(l, 0, "S"); }, std::nullopt},
    {"RenameWithoutNameIsNoEdit", [](auto& l) { return RenameSequence(l, 0, ""); }, std::nullopt},
    {"RenameWithoutSelectionIsNoEdit", [](auto& l) { return RenameSequence(l, -1, "U"); }, std::nullopt},
    {"DuplicateGoesRightAfter", [](auto& l) { return DuplicateSequence(l, 0); },
     Edited{{{"S", {kA, kB, kC}}, {"S (2)", {kA, kB, kC}}, {"T", {}}}, 1}},
    {"DuplicateOutOfRangeIsNoEdit", [](auto& l) { return DuplicateSequence(l, 2); }, std::nullopt},
    {"RemoveSelectsTheNext", [](auto& l) { return RemoveSequence(l, 0); }, Edited{{{"T", {}}}, 0}},
    {"RemoveTheLastSelectsTheNewLast", [](auto& l) { return RemoveSequence(l, 1); }, Edited{{{"S", {kA, kB, kC}}}, 0}},
    {"RemoveTheOnlyOneSelectsNone",
     [](auto&) {
         // Uses a list of its own instead of the one given, because kTwo would still have a
         // sequence left after one removal.
         return RemoveSequence({{"S", {}}}, 0);
     },
     Edited{{}, -1}},
    {"RemoveWithoutSelectionIsNoEdit", [](auto& l) { return RemoveSequence(l, -1); }, std::nullopt},
    {"ImportRenamesTakenNamesAndSelectsTheFirst",
     [](auto& l) {
         // Sequence 0 is selected, yet the imported ones go to the end: "T" is taken and becomes
         // "T (2)" at row 2, which is then selected, and "V" is free and keeps its name at row 3.
         return ImportSequences(l, 0, {{"T", {kA}}, {"V", {}}});
     },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"T (2)", {kA}}, {"V", {}}}, 2}},
    {"ImportOfNothingKeepsTheSelection", [](auto& l) { return ImportSequences(l, 1, {}); }, Edited{kTwo, 1}},
    {"RecordingAddedAtTheEnd",
     [](auto& l) {
         // AddRecording is given no selection: the recording goes after "S" and "T", so it is row
         // 2.
         return AddRecording(l, {kA, kB});
     },
     Edited{{{"S", {kA, kB, kC}}, {"T", {}}, {"Grava\xC3\xA7\xC3\xA3o", {kA, kB}}}, 2}},
    {"EmptyRecordingIsNoEdit", [](auto& l) { return AddRecording(l, {}); }, std::nullopt},

    // The steps of one sequence.
    {"StepAddedAfterTheSelected", [](auto& l) { return AddStep(l, 0, 0, kNew); },
     Edited{{{"S", {kA, kNew, kB, kC}}, {"T", {}}}, 0, 1}},
    {"StepAddedAtTheEndWithoutSelection", [](auto& l) { return AddStep(l, 0, -1, kNew); },
     Edited{{{"S", {kA, kB, kC, kNew}}, {"T", {}}}, 0, 3}},
    {"StepAddedToAnEmptySequence", [](auto& l) { return AddStep(l, 1, -1, kNew); },
     Edited{{{"S", {kA, kB, kC}}, {"T", {kNew}}}, 1, 0}},
    {"StepAddedWithoutSequenceIsNoEdit", [](auto& l) { return AddStep(l, -1, -1, kNew); }, std::nullopt},
    {"StepChanged", [](auto& l) { return ChangeStep(l, 0, 1, kNew); },
     Edited{{{"S", {kA, kNew, kC}}, {"T", {}}}, 0, 1}},
    {"StepChangedWithoutStepIsNoEdit", [](auto& l) { return ChangeStep(l, 0, -1, kNew); }, std::nullopt},
    {"StepChangedOutOfRangeIsNoEdit", [](auto& l) { return ChangeStep(l, 0, 3, kNew); }, std::nullopt},
    {"StepMovedUp", [](auto& l) { return MoveStepUp(l, 0, 2); }, Edited{{{"S", {kA, kC, kB}}, {"T", {}}}, 0, 1}},
    {"FirstStepMovedUpIsNoEdit", [](auto& l) { return MoveStepUp(l, 0, 0); }, std::nullopt},
    {"StepMovedDown", [](auto& l) { return MoveStepDown(l, 0, 0); }, Edited{{{"S", {kB, kA, kC}}, {"T", {}}}, 0, 1}},
    {"LastStepMovedDownIsNoEdit", [](auto& l) { return MoveStepDown(l, 0, 2); }, std::nullopt},
    {"NoStepMovedDownIsNoEdit", [](auto& l) { return MoveStepDown(l, 0, -1); }, std::nullopt},
    {"StepRemovedSelectsTheNext", [](auto& l) { return RemoveStep(l, 0, 1); },
     Edited{{{"S", {kA, kC}}, {"T", {}}}, 0, 1}},
    {"LastStepRemovedSelectsTheNewLast", [](auto& l) { return RemoveStep(l, 0, 2); },
     Edited{{{"S", {kA, kB}}, {"T", {}}}, 0, 1}},
    {"OnlyStepRemovedSelectsNone",
     [](auto&) {
         // Again a list of its own, since "S" in kTwo has three steps. The emptied sequence stays
         // in the list and stays selected (row 0); just the step selection goes to -1.
         return RemoveStep({{"S", {kA}}}, 0, 0);
     },
     Edited{{{"S", {}}}, 0, -1}},
    {"StepRemovedWithoutStepIsNoEdit", [](auto& l) { return RemoveStep(l, 1, 0); }, std::nullopt},
};

class Edits : public testing::TestWithParam<Case> {};

TEST_P(Edits, GiveTheListAndTheSelectionAfter) {
    const Case& c = GetParam();
    // The edit works on a copy, which leaves kTwo to compare with at the end.
    const Sequences before = kTwo;
    const std::optional<Edited> got = c.edit(before);
    // This has to be an ASSERT: if an edit came back where none was expected, the checks below
    // would read through an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->list, c.expected->list);
        EXPECT_EQ(got->row, c.expected->row);
        EXPECT_EQ(got->step, c.expected->step);
    }
    // Checked for refused edits too, so a refusal may not leave half a change behind.
    EXPECT_EQ(before, kTwo) << "the list given stays as it was";
}

// The generator puts the row's name in place of a number, so a failure reads
// Sequences/Edits.GiveTheListAndTheSelectionAfter/Rename.
INSTANTIATE_TEST_SUITE_P(Sequences, Edits, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::sequence
