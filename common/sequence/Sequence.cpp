/*
 * Finds and names sequences in a list and records sent lines as steps; names are compared byte for
 * byte, so case counts.
 */
#include "sequence/Sequence.h"

namespace orvalis::sequence {

// The pointer is into `list` and holds only until the list is changed.
const Sequence* Find(const std::vector<Sequence>& list, const std::string& name) {
    for (const Sequence& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

std::string FreeName(const std::vector<Sequence>& list, const std::string& base) {
    if (!Find(list, base)) return base;
    // With "A" and "A (2)" taken, "A" gives "A (3)".
    for (int n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")";
        if (!Find(list, candidate)) return candidate;
    }
}

void Recorder::Sent(std::string line, std::int64_t now) {
    // Lines sent at 1000 and 1500 give a command, a pause of 500 and a command. A clock that went
    // back gives a pause of 0, never a negative one.
    if (!steps_.empty()) steps_.push_back(Step::Pause(now > last_ ? now - last_ : 0));
    steps_.push_back(Step::Command(std::move(line)));
    last_ = now;
}

}  // namespace orvalis::sequence
