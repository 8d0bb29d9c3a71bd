#pragma once
// Plays a sequence over a connection, one step after the other, driven by
// its owner's events: the owner sends the lines, keeps one timer, hands over
// the bytes it receives and says when the connection is lost. The runner
// never waits itself, so a test drives it on a virtual clock.
//
// A command step is sent and the next step follows at once; a pause arms the
// timer for its length; a wait ends when a line contains its text (a line
// still arriving counts), or stops the run when its limit runs out first.
// A wait looks at every line received since the last line the run sent (the
// answer to that line, even one that came during a pause before the wait),
// then at what comes after; what an earlier wait matched, up to the end of
// its text, is not seen again.

#include "sequence/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvalis::sequence {

enum class Outcome { Completed, Stopped, TimedOut, ConnectionLost };

struct RunnerHost {
    // Sends one command step's line. May throw (the run then ends as
    // ConnectionLost) or report the loss through ConnectionLost meanwhile.
    std::function<void(const std::string& line)> send;
    // Asks for one TimeUp call after `ms` milliseconds, replacing any asked before.
    std::function<void(std::int64_t ms)> arm;
    // Cancels the TimeUp asked for.
    std::function<void()> disarm;
    // The run has ended; `step` is the index of the step it ended on (the
    // step count when it completed).
    std::function<void(Outcome outcome, std::size_t step)> finished;
};

class Runner {
public:
    explicit Runner(RunnerHost host) : host_(std::move(host)) {}

    // Starts `sequence` (a run under way is stopped first) and plays its
    // steps up to the first pause or wait.
    void Start(Sequence sequence);
    // Ends the run under way as Stopped; otherwise does nothing.
    void Stop();
    // Ends the run under way as ConnectionLost; otherwise does nothing.
    void ConnectionLost();
    // Bytes received from the board.
    void Received(std::string_view bytes);
    // The timer asked for has fired.
    void TimeUp();

    bool Running() const { return running_; }
    const Sequence& Current() const { return sequence_; }
    std::size_t StepIndex() const { return step_; }

private:
    void Play();
    void End(Outcome outcome);
    // Moves past the wait under way when `received_` holds its text.
    bool Match();

    RunnerHost host_;
    Sequence sequence_;
    std::size_t step_ = 0;
    bool running_ = false;
    bool waiting_ = false;  // the current step is a wait, its timer armed
    // What was received since the last line sent (or since the end of the
    // text the last wait matched), that a wait may still match; at most
    // kKept bytes, whole lines dropped from its front.
    std::string received_;
    static constexpr std::size_t kKept = 64 * 1024;
};

// The texts of the console's "[Info] " entries and the command line's notes
// (Windows-1252, without the prefix).
std::string StartedText(const std::string& name);
std::string EndedText(const Sequence& sequence, Outcome outcome, std::size_t step);

}  // namespace orvalis::sequence
