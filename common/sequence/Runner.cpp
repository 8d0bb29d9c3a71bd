#include "sequence/Runner.h"

#include <algorithm>
#include <exception>

namespace orvalis::sequence {

void Runner::Start(Sequence sequence) {
    Stop();
    sequence_ = std::move(sequence);
    step_ = 0;
    running_ = true;
    received_.clear();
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
    received_.clear();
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
            received_.clear();  // what came before this line answers an earlier one
            try {
                host_.send(step.text);
            } catch (const std::exception&) {
                if (running_ && step_ == at) End(Outcome::ConnectionLost);
                return;
            }
            if (!running_ || step_ != at) return;
            ++step_;
            break;
        }
        case StepKind::Pause: host_.arm(step.milliseconds); return;
        case StepKind::Wait:
            if (Match()) break;  // its answer came before it began
            waiting_ = true;
            host_.arm(step.milliseconds);
            return;
        }
    }
    if (running_) End(Outcome::Completed);
}

bool Runner::Match() {
    const std::string& wanted = sequence_.steps[step_].text;
    // A line end inside the text never matches: lines are matched one by one.
    if (wanted.find_first_of("\r\n") != std::string::npos) return false;
    // An empty text is matched by the first byte of a line.
    const std::size_t at = wanted.empty() ? received_.find_first_not_of("\r\n") : received_.find(wanted);
    if (at == std::string::npos) return false;
    received_.erase(0, at + std::max<std::size_t>(wanted.size(), 1));
    ++step_;
    return true;
}

void Runner::Received(std::string_view bytes) {
    if (!running_) return;
    received_.append(bytes);
    if (received_.size() > kKept) {
        // Keeps the newest lines: a chatty board during a long pause holds
        // no more than kKept bytes.
        const std::size_t cut = received_.find_first_of("\r\n", received_.size() - kKept);
        received_.erase(0, cut == std::string::npos ? received_.size() - kKept : cut);
    }
    if (!waiting_ || !Match()) return;
    waiting_ = false;
    host_.disarm();
    Play();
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
