#pragma once
// The operator's edits of the list of sequences and of one sequence's steps,
// as the sequences window offers them: each takes the list as it stands and
// what is selected (a sequence's row and a step's row, -1 for none), and
// gives the list after the edit with what is selected then, or nothing when
// the edit does not apply (nothing selected, no name typed, nowhere to move).

#include "sequence/Sequence.h"

#include <optional>
#include <string>
#include <vector>

namespace orvalis::sequence {

struct Edited {
    std::vector<Sequence> list;
    int row = -1;
    int step = -1;
    bool operator==(const Edited&) const = default;
};

using Sequences = std::vector<Sequence>;

// Names are the operator's text in UTF-8.
// A new empty sequence named as typed or "Nova sequência" (the selected
// sequence's own name, still in the field, gives no new name), renamed where
// the name is taken; AddSequence puts it at the end.
Sequence NewSequence(const Sequences& list, int row, const std::string& typed);
std::optional<Edited> AddSequence(const Sequences& list, int row, const std::string& typed);
std::optional<Edited> RenameSequence(const Sequences& list, int row, const std::string& typed);
// A copy right after the selected one.
std::optional<Edited> DuplicateSequence(const Sequences& list, int row);
std::optional<Edited> RemoveSequence(const Sequences& list, int row);
// The sequences of a file at the end, renamed where a name is taken; the
// first of them is selected.
std::optional<Edited> ImportSequences(const Sequences& list, int row, Sequences imported);
// A recording as a new sequence "Gravação" at the end (none when nothing was sent).
std::optional<Edited> AddRecording(const Sequences& list, std::vector<Step> steps);

// A step after the selected one, or at the end.
std::optional<Edited> AddStep(const Sequences& list, int row, int step, Step added);
std::optional<Edited> ChangeStep(const Sequences& list, int row, int step, Step changed);
std::optional<Edited> MoveStepUp(const Sequences& list, int row, int step);
std::optional<Edited> MoveStepDown(const Sequences& list, int row, int step);
std::optional<Edited> RemoveStep(const Sequences& list, int row, int step);

}  // namespace orvalis::sequence
