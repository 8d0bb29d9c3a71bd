#pragma once
// A command sequence: a named list of steps an operator plays against a
// board the same way every time. A sequence's name is the operator's own text
// in UTF-8 (it never goes on the wire); the steps' texts are Windows-1252
// bytes, as on the wire.

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::sequence {

enum class StepKind { Command, Pause, Wait };

struct Step {
    StepKind kind = StepKind::Command;
    // Command: the line as typed in the Comando field (the SUB MAC prefix and
    // CR LF are added as the sender's options stand when it runs).
    // Wait: the text a received line must contain.
    std::string text;
    // Pause: its length; Wait: its time limit. Milliseconds, 0 or more.
    std::int64_t milliseconds = 0;

    static Step Command(std::string line) { return {StepKind::Command, std::move(line), 0}; }
    static Step Pause(std::int64_t ms) { return {StepKind::Pause, {}, ms}; }
    static Step Wait(std::string text, std::int64_t limit) { return {StepKind::Wait, std::move(text), limit}; }
    bool operator==(const Step&) const = default;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
    bool operator==(const Sequence&) const = default;
};

// The sequence named `name` in `list`, or nullptr.
const Sequence* Find(const std::vector<Sequence>& list, const std::string& name);

// `base` when no sequence of `list` has that name, else "base (2)", "base (3)"...
std::string FreeName(const std::vector<Sequence>& list, const std::string& base);

// Records what an operator sends into a sequence: each line, with a pause for
// the time since the previous one (times in milliseconds, any origin).
class Recorder {
public:
    void Sent(std::string line, std::int64_t now);
    const std::vector<Step>& Steps() const { return steps_; }

private:
    std::vector<Step> steps_;
    std::int64_t last_ = 0;
};

}  // namespace orvalis::sequence
