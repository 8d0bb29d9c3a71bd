/*
 * Plays a sequence as a state machine driven by calls. Play runs through command steps until a
 * pause or wait arms the host's timer, then returns; TimeUp, or a match in Received, moves step_
 * on and calls Play again. Every run finishes through End, which resets the state before it tells
 * the host. Host callbacks may call back into the runner, so the order of state changes and
 * callbacks matters. Nothing is locked: the calls must not overlap from different threads.
 */
#include "sequence/Runner.h"

#include <exception>

namespace orvalis::sequence {

void Runner::Start(Sequence sequence) {
    // Before sequence_ is replaced, so that the old run's `finished` still finds its own sequence
    // in Current().
    Stop();
    sequence_ = std::move(sequence);
    step_ = 0;
    running_ = true;
    Play();
}

void Runner::Stop() {
    if (running_) End(Outcome::Stopped);
}

void Runner::ConnectionLost() {
    if (running_) End(Outcome::ConnectionLost);
}

void Runner::End(Outcome outcome) {
    running_ = false;
    waiting_ = false;
    line_.clear();
    // Disarmed before `finished`, which may start a new run whose timer would otherwise be
    // cancelled here.
    if (host_.disarm) host_.disarm();
    if (host_.finished) host_.finished(outcome, step_);
}

void Runner::Play() {
    while (running_ && step_ < sequence_.steps.size()) {
        const Step& step = sequence_.steps[step_];
        switch (step.kind) {
        case StepKind::Command: {
            // The send may end the run itself (a loss reported meanwhile)
            // or start another: only this run's step moves on.
            const std::size_t at = step_;
            try {
                host_.send(step.text);
            } catch (const std::exception&) {
                // If ConnectionLost already ended the run during the send, `finished` is not
                // called a second time.
                if (running_ && step_ == at) End(Outcome::ConnectionLost);
                return;
            }
            if (!running_ || step_ != at) return;
            ++step_;
            break;
        }
        case StepKind::Pause: host_.arm(step.milliseconds); return;
        case StepKind::Wait:
            waiting_ = true;
            line_.clear();
            host_.arm(step.milliseconds);
            return;
        }
    }
    // An empty sequence comes straight here and completes with step 0.
    if (running_) End(Outcome::Completed);
}

// Needs step_ to be at a wait step. An empty text is found in any line, so such a wait ends at the
// first byte that is not CR or LF.
bool Runner::Matches() const {
    const std::string& wanted = sequence_.steps[step_].text;
    return line_.find(wanted) != std::string::npos;
}

void Runner::Received(std::string_view bytes) {
    if (!running_ || !waiting_) return;
    for (char ch : bytes) {
        if (ch == '\r' || ch == '\n') {
            line_.clear();
            continue;
        }
        // line_ lasts from call to call, so "O" and "K" received separately still match "OK"; a
        // line end between them clears it.
        line_.push_back(ch);
        if (Matches()) {
            waiting_ = false;
            line_.clear();
            // Before Play, which may arm the timer for the next step.
            host_.disarm();
            ++step_;
            Play();
            return;  // the rest of the bytes came before the next step began
        }
    }
}

void Runner::TimeUp() {
    // Ignores a timer call that arrives after the run has ended.
    if (!running_) return;
    if (waiting_) {
        End(Outcome::TimedOut);
        return;
    }
    ++step_;  // the pause is over
    Play();
}

std::string StartedText(const std::string& name) { return "Sequ\xEAncia \"" + name + "\" iniciada"; }

std::string EndedText(const Sequence& sequence, Outcome outcome, std::size_t step) {
    std::string text = "Sequ\xEAncia \"" + sequence.name + "\" ";
    switch (outcome) {
    case Outcome::Completed:
        // The literal is split because "d" and "a" are hex digits and would be read as part of the
        // \xED escape.
        return text +
               "conclu\xED"
               "da";
    case Outcome::Stopped: return text + "parada no passo " + std::to_string(step + 1);
    case Outcome::ConnectionLost: return text + "parada no passo " + std::to_string(step + 1) + ": conex\xE3o perdida";
    case Outcome::TimedOut: {
        const Step& s = sequence.steps[step];
        return text + "parada: o passo " + std::to_string(step + 1) + " (esperar \"" + s.text +
               "\") excedeu o tempo de " + std::to_string(s.milliseconds) + " ms";
    }
    }
    return text;
}

}  // namespace orvalis::sequence
