/*
 * Each edit checks the selection, copies the list, changes the copy and returns it with the row
 * and step to select next; the caller's list stays as it was. Sequences that are added or renamed
 * get their name from FreeName, asked against the list they join. The functions keep no state, so
 * the caller must store the result and pass it to the next edit.
 */
#include "sequence/Edits.h"

#include <algorithm>
#include <utility>

namespace orvalis::sequence {

namespace {

bool Holds(const Sequences& list, int row) { return row >= 0 && static_cast<std::size_t>(row) < list.size(); }

// Holds comes first, since the row is used as an index right after it.
bool HoldsStep(const Sequences& list, int row, int step) {
    return Holds(list, row) && step >= 0 &&
           static_cast<std::size_t>(step) < list[static_cast<std::size_t>(row)].steps.size();
}

// Does no check of its own: callers make sure of the row with Holds or HoldsStep first.
std::vector<Step>& StepsOf(Sequences& list, int row) { return list[static_cast<std::size_t>(row)].steps; }

// The row after `at` was taken out of a list now `size` long: the same
// place, else the last one (-1 when none is left).
int After(int at, std::size_t size) { return std::min(at, static_cast<int>(size) - 1); }

Edited Appended(Sequences list, Sequence added) {
    // The size before the push is the row the added sequence gets.
    const int row = static_cast<int>(list.size());
    added.name = FreeName(list, added.name);
    list.push_back(std::move(added));
    return {std::move(list), row};
}

}  // namespace

Sequence NewSequence(const Sequences& list, int row, const std::string& typed) {
    // Typed text equal to the selected name counts as nothing typed, so the default name is used.
    const bool ownName = Holds(list, row) && typed == list[static_cast<std::size_t>(row)].name;
    return {FreeName(list, typed.empty() || ownName ? "Nova sequ\xC3\xAAncia" : typed), {}};
}

std::optional<Edited> AddSequence(const Sequences& list, int row, const std::string& typed) {
    return Appended(list, NewSequence(list, row, typed));
}

std::optional<Edited> RenameSequence(const Sequences& list, int row, const std::string& typed) {
    if (!Holds(list, row) || typed.empty() || list[static_cast<std::size_t>(row)].name == typed) return std::nullopt;
    Edited e{list, row};
    auto& chosen = e.list[static_cast<std::size_t>(row)];
    chosen.name.clear();  // its own name is free to take
    chosen.name = FreeName(e.list, typed);
    return e;
}

std::optional<Edited> DuplicateSequence(const Sequences& list, int row) {
    if (!Holds(list, row)) return std::nullopt;
    Edited e{list, row + 1};
    Sequence copy = list[static_cast<std::size_t>(row)];
    copy.name = FreeName(list, copy.name);
    // For the last row this position is end(), where insert appends.
    e.list.insert(e.list.begin() + row + 1, std::move(copy));
    return e;
}

std::optional<Edited> RemoveSequence(const Sequences& list, int row) {
    if (!Holds(list, row)) return std::nullopt;
    Edited e{list};
    e.list.erase(e.list.begin() + row);
    // Uses the size after the erase: removing row 2 of 3 gives min(2, 1) = 1, removing the only
    // row gives -1.
    e.row = After(row, e.list.size());
    return e;
}

std::optional<Edited> ImportSequences(const Sequences& list, int row, Sequences imported) {
    // The old size is the row of the first import; with nothing imported the selection stays.
    Edited e{list, imported.empty() ? row : static_cast<int>(list.size())};
    for (Sequence& s : imported) {
        // Asked against the growing list, so two imports of the same name are told apart too.
        s.name = FreeName(e.list, s.name);
        e.list.push_back(std::move(s));
    }
    return e;
}

std::optional<Edited> AddRecording(const Sequences& list, std::vector<Step> steps) {
    if (steps.empty()) return std::nullopt;
    return Appended(list, {"Grava\xC3\xA7\xC3\xA3o", std::move(steps)});
}

std::optional<Edited> AddStep(const Sequences& list, int row, int step, Step added) {
    if (!Holds(list, row)) return std::nullopt;
    Edited e{list, row};
    auto& steps = StepsOf(e.list, row);
    // With three steps and step 0 selected the new one goes to 1; with -1 or a step out of range
    // it goes to 3, the end.
    e.step = HoldsStep(list, row, step) ? step + 1 : static_cast<int>(steps.size());
    steps.insert(steps.begin() + e.step, std::move(added));
    return e;
}

std::optional<Edited> ChangeStep(const Sequences& list, int row, int step, Step changed) {
    if (!HoldsStep(list, row, step)) return std::nullopt;
    Edited e{list, row, step};
    StepsOf(e.list, row)[static_cast<std::size_t>(step)] = std::move(changed);
    return e;
}

std::optional<Edited> MoveStepUp(const Sequences& list, int row, int step) {
    if (!HoldsStep(list, row, step) || step == 0) return std::nullopt;
    Edited e{list, row, step - 1};
    auto& steps = StepsOf(e.list, row);
    std::swap(steps[static_cast<std::size_t>(step)], steps[static_cast<std::size_t>(step - 1)]);
    return e;
}

std::optional<Edited> MoveStepDown(const Sequences& list, int row, int step) {
    // The step below must exist, which implies this one does. The test for a negative step is
    // still needed: -1 would pass as step 0 and then be used as an index.
    if (step < 0 || !HoldsStep(list, row, step + 1)) return std::nullopt;
    Edited e{list, row, step + 1};
    auto& steps = StepsOf(e.list, row);
    std::swap(steps[static_cast<std::size_t>(step)], steps[static_cast<std::size_t>(step + 1)]);
    return e;
}

std::optional<Edited> RemoveStep(const Sequences& list, int row, int step) {
    if (!HoldsStep(list, row, step)) return std::nullopt;
    Edited e{list, row};
    auto& steps = StepsOf(e.list, row);
    steps.erase(steps.begin() + step);
    // As with rows, the step that moved into the gap is selected, else the last, else none.
    e.step = After(step, steps.size());
    return e;
}

}  // namespace orvalis::sequence
