#pragma once
// How long a discovery takes: the intervals of OrvalisConfig's three cycle
// timers, and the wait for answers that the command line follows from them.
// Changing how long the discovery waits is changing this file alone.

namespace orvalis::config {

// Step timer: the wait dialog's first step after the start, then each next step.
inline constexpr int kStepFirstMs = 100;
inline constexpr int kStepMs = 1000;
// The wait dialog's bar has this many steps; the close timer starts at the last.
inline constexpr int kProgressSteps = 2;
// Close timer: from the last step to the wait dialog's hiding.
inline constexpr int kCloseMs = 2000;
// Request timer: from the start to the discovery request.
inline constexpr int kRequestMs = 1000;

// How long the wait dialog shows, from its first step to its hiding: the time
// the boards are given to answer, and the command line's default wait.
inline constexpr int kAnswerWaitMs = (kProgressSteps - 1) * kStepMs + kCloseMs;
// From the start to the wait dialog's hiding.
inline constexpr int kCycleMs = kStepFirstMs + kAnswerWaitMs;

}  // namespace orvalis::config
