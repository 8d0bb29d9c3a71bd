// The sequence runner on a virtual clock: what it sends, when, and how each
// run ends.
#include "sequence/Runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvalis::sequence {
namespace {

// A host whose timer runs on a virtual clock and whose sends are recorded
// with the time they were made.
struct VirtualHost {
    // In milliseconds from the host's creation; it moves in Advance and nowhere else, so no test
    // depends on real time.
    std::int64_t now = 0;
    // The absolute time at which the one timer falls due, empty when none runs. Starting the timer
    // again replaces the earlier deadline.
    std::optional<std::int64_t> deadline;
    std::vector<std::string> sent;  // "time line"
    // Empty as long as the runner has not reported an end, which is how the tests tell a run still
    // going from one that is over.
    std::optional<Outcome> outcome;
    // The step's index from 0. A completed run gives the number of steps, one past the last index.
    std::size_t endedOn = 0;
    // May throw, to play a failed send; the exception goes back into the runner.
    std::function<void(const std::string&)> onSend;  // extra behaviour of one send
    // The callbacks go in by position: send, start the timer, stop the timer, ended. They hold
    // this host's address, so a VirtualHost must not be copied or moved, and the runner comes last
    // so that the members they use are set up first.
    Runner runner{RunnerHost{[this](const std::string& line) {
                                 // Recorded before onSend runs, so a line whose send throws is
                                 // still listed.
                                 sent.push_back(std::to_string(now) + " " + line);
                                 if (onSend) onSend(line);
                             },
                             [this](std::int64_t ms) { deadline = now + ms; }, [this] { deadline.reset(); },
                             [this](Outcome o, std::size_t step) {
                                 outcome = o;
                                 endedOn = step;
                             }}};

    // Moves the clock on by `ms`, firing the timer whenever it falls due.
    void Advance(std::int64_t ms) {
        const std::int64_t until = now + ms;
        // A loop, because one call may span several timers; a timer due exactly at `until` fires
        // too.
        while (deadline && *deadline <= until) {
            // The clock stops at the due time first, so a timer started inside TimeUp counts from
            // there. With a 1000 ms pause begun at 250, Advance(5000) sends the next line at 1250,
            // not at 5250.
            now = *deadline;
            // Cleared before TimeUp, which may start the next timer; clearing it afterwards would
            // lose that one.
            deadline.reset();
            runner.TimeUp();
        }
        now = until;
    }
};

// Sends at 0, pauses until 500, sends again and waits from 500 to 2500 at the latest. The pause is
// index 1 and the wait index 3, which the texts call step 4.
const Sequence kTest{"Teste",
                     {Step::Command("E;3P;"), Step::Pause(500), Step::Command("E;1S;I;"), Step::Wait("OK", 2000),
                      Step::Command("E;0D;")}};

TEST(Runner, PausesHoldTheNextLineForTheirLength) {
    VirtualHost h;
    h.runner.Start({"p",
                    {Step::Command("A"), Step::Pause(250), Step::Pause(0), Step::Command("B"), Step::Pause(1000),
                     Step::Command("C")}});
    // Start itself sends everything up to the first pause, with no timer having fired.
    EXPECT_EQ(h.sent, (std::vector<std::string>{"0 A"}));
    h.Advance(249);
    EXPECT_EQ(h.sent.size(), 1u);
    h.Advance(1);
    // The pause of 0 ms adds nothing: B goes out at 250 within the same Advance.
    EXPECT_EQ(h.sent, (std::vector<std::string>{"0 A", "250 B"}));
    EXPECT_TRUE(h.runner.Running());
    h.Advance(5000);
    EXPECT_EQ(h.sent, (std::vector<std::string>{"0 A", "250 B", "1250 C"}));
    EXPECT_EQ(h.outcome, Outcome::Completed);
    // Six steps, so the index after the last one.
    EXPECT_EQ(h.endedOn, 6u);
    EXPECT_FALSE(h.runner.Running());
    EXPECT_FALSE(h.deadline);
}

TEST(Runner, WaitEndsOnTheFirstLineContainingItsText) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;  // received, 100 ms apart
        bool matches;
    };
    // The text must stand within one line, in the same case. It may be split over reads, and its
    // line need not have ended.
    const std::vector<Case> cases = {
        {"whole line", {"E;OK;\r\n"}, true},
        {"split over two reads", {"E;O", "K;\r\n"}, true},
        {"line still arriving", {"xxOK"}, true},
        {"text split by a line end", {"O\r\nK\r\n"}, false},
        {"other lines only", {"E;ERRO;\r\n", "E;1S;0;\r\n"}, false},
        {"case differs", {"ok\r\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualHost h;
        h.runner.Start({"w", {Step::Command("Q"), Step::Wait("OK", 2000), Step::Command("R")}});
        for (const std::string& chunk : c.chunks) {
            h.Advance(100);
            h.runner.Received(chunk);
        }
        if (c.matches) {
            // The match comes with the last chunk, so R goes out at 100 ms times their number:
            // "200 R" for the text split over two reads.
            EXPECT_EQ(h.sent, (std::vector<std::string>{"0 Q", std::to_string(100 * c.chunks.size()) + " R"}));
            EXPECT_EQ(h.outcome, Outcome::Completed);
        } else {
            EXPECT_EQ(h.sent, (std::vector<std::string>{"0 Q"}));
            EXPECT_FALSE(h.outcome);
            // The wait began at 0 and lasts 2000 ms; after one or two chunks this takes the clock
            // to 2100 or 2200, past its end.
            h.Advance(2000);
            EXPECT_EQ(h.outcome, Outcome::TimedOut);
            EXPECT_EQ(h.endedOn, 1u);
        }
    }
}

TEST(Runner, WaitSeesTheAnswerToTheLastLineSentThenWhatComesAfter) {
    // "Q, pause 100, R, pause 100, wait OK (300 ms), wait OK (300 ms), S":
    // each row receives its chunks at the given times.
    struct Case {
        const char* name;
        // Times are absolute and must not go down within a row, since the loop below advances by
        // the difference.
        std::vector<std::pair<std::int64_t, std::string>> received;
        std::vector<std::string> sent;  // by the end of the run
        std::optional<Outcome> outcome;
        // Tells the two waits apart: 4 is the first, 5 the second, 7 a completed run.
        std::size_t endedOn;
    };
    // R goes out at 100 and the first wait begins at 200. What came before R does not count, so
    // the OK at 50 is ignored and that wait runs out at 500. A match uses up the text as far as it
    // reaches, not the whole line: "OK OK" serves both waits, while a single OK lets the first
    // pass at 200 and leaves the second to run out at step 5.
    const std::vector<Case> cases = {
        {"both answers during the pause",
         {{150, "OK\r\n"}, {160, "E;OK;\r\n"}},
         {"0 Q", "100 R", "200 S"},
         Outcome::Completed,
         7},
        {"one line holding both", {{150, "OK OK\r\n"}}, {"0 Q", "100 R", "200 S"}, Outcome::Completed, 7},
        {"one during the pause, one in the wait",
         {{150, "OK\r\n"}, {350, "OK\r\n"}},
         {"0 Q", "100 R", "350 S"},
         Outcome::Completed,
         7},
        {"a line still arriving at the wait's start",
         {{150, "xO"}, {250, "K"}, {260, "OK"}},
         {"0 Q", "100 R", "260 S"},
         Outcome::Completed,
         7},
        {"the answer to the line before", {{50, "OK\r\n"}}, {"0 Q", "100 R"}, Outcome::TimedOut, 4},
        {"one answer for two waits", {{150, "OK\r\n"}}, {"0 Q", "100 R"}, Outcome::TimedOut, 5},
        {"no answer", {}, {"0 Q", "100 R"}, Outcome::TimedOut, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualHost h;
        h.runner.Start({"w",
                        {Step::Command("Q"), Step::Pause(100), Step::Command("R"), Step::Pause(100),
                         Step::Wait("OK", 300), Step::Wait("OK", 300), Step::Command("S")}});
        for (const auto& [at, chunk] : c.received) {
            h.Advance(at - h.now);
            h.runner.Received(chunk);
        }
        h.Advance(10'000);
        EXPECT_EQ(h.sent, c.sent);
        EXPECT_EQ(h.outcome, c.outcome);
        EXPECT_EQ(h.endedOn, c.endedOn);
    }
}

TEST(Runner, AWaitOutOfTimeSaysWhichStepAndIgnoresLaterAnswers) {
    VirtualHost h;
    h.runner.Start({"w", {Step::Command("Q"), Step::Pause(100), Step::Wait("OK", 300), Step::Command("R")}});
    h.runner.Received("E;ERRO;\r\n");  // during the pause, but not the wait's text
    // The wait begins after the pause, at 100, and runs out at 400; this stops 1 ms short.
    h.Advance(399);
    EXPECT_FALSE(h.outcome);
    h.Advance(1);
    EXPECT_EQ(h.outcome, Outcome::TimedOut);
    EXPECT_EQ(h.endedOn, 2u);
    EXPECT_EQ(h.sent, (std::vector<std::string>{"0 Q"}));
    // Current still gives the sequence after its run has ended. The index 2 is written as step 3,
    // and the bytes are Latin-1.
    EXPECT_EQ(EndedText(h.runner.Current(), *h.outcome, h.endedOn),
              "Sequ\xEAncia \"w\" parada: o passo 3 (esperar \"OK\") excedeu o tempo de 300 ms");
    h.runner.Received("OK\r\n");  // too late: nothing more happens
    EXPECT_EQ(h.sent.size(), 1u);
}

TEST(Runner, WhatABoardSendsDuringALongPauseIsKeptWithinBounds) {
    // A chatty board: the oldest lines go, the newest stay within reach.
    VirtualHost h;
    h.runner.Start({"w", {Step::Command("Q"), Step::Pause(1000), Step::Wait("FIM", 10), Step::Command("R")}});
    h.runner.Received("FIM\r\n");
    const std::string line(99, 'x');
    // Each line is 100 bytes with its line end, and no time passes, so all of it arrives during
    // the pause.
    for (int i = 0; i < 2000; ++i) h.runner.Received(line + "\n");  // about 200 kB
    // Ends exactly when the wait does: 1000 ms of pause and 10 of waiting.
    h.Advance(1010);
    EXPECT_EQ(h.outcome, Outcome::TimedOut);  // its oldest line is gone
    // The counterpart: the same flood with the awaited text last. Without it, a runner that kept
    // nothing during a pause would pass as well.
    VirtualHost later;
    later.runner.Start({"w", {Step::Command("Q"), Step::Pause(1000), Step::Wait("FIM", 10), Step::Command("R")}});
    for (int i = 0; i < 2000; ++i) later.runner.Received(line + "\n");
    later.runner.Received("FIM\r\n");
    later.Advance(1010);
    EXPECT_EQ(later.outcome, Outcome::Completed);
}

TEST(Runner, StopInTheMiddleSendsNothingMore) {
    for (std::int64_t at : {0, 300, 700}) {  // in the pause, in the wait, in the wait later
        SCOPED_TRACE(at);
        VirtualHost h;
        h.runner.Start(kTest);
        h.Advance(at);
        const auto sentBefore = h.sent;
        h.runner.Stop();
        EXPECT_EQ(h.outcome, Outcome::Stopped);
        // The pause holds step 1 until 500; from then on the wait, step 3, is the current one.
        EXPECT_EQ(h.endedOn, at < 500 ? 1u : 3u);
        EXPECT_FALSE(h.deadline);
        // At 700 this would have answered the wait and sent the last line, had the run not been
        // stopped.
        h.runner.Received("OK\r\n");
        h.Advance(10'000);
        EXPECT_EQ(h.sent, sentBefore);
        h.runner.Stop();  // a second stop reports nothing new
        EXPECT_EQ(h.outcome, Outcome::Stopped);
    }
}

TEST(Runner, LostConnectionEndsTheRun) {
    {
        SCOPED_TRACE("lost while waiting");
        VirtualHost h;
        h.runner.Start(kTest);
        // 100 ms into the wait, which began at 500.
        h.Advance(600);
        h.runner.ConnectionLost();
        EXPECT_EQ(h.outcome, Outcome::ConnectionLost);
        EXPECT_EQ(h.endedOn, 3u);
        // Goes past 2500, where the wait would have run out.
        h.Advance(5000);
        EXPECT_EQ(h.sent, (std::vector<std::string>{"0 E;3P;", "500 E;1S;I;"}));
    }
    {
        SCOPED_TRACE("a send that throws");
        VirtualHost h;
        h.onSend = [](const std::string& line) {
            if (line == "E;1S;I;") throw std::runtime_error("Connection reset");
        };
        h.runner.Start(kTest);
        // The failing send happens inside TimeUp, when the pause ends. The runner has to catch the
        // exception, or it would leave Advance and fail the test.
        h.Advance(500);
        EXPECT_EQ(h.outcome, Outcome::ConnectionLost);
        EXPECT_EQ(h.endedOn, 2u);
        EXPECT_FALSE(h.deadline);
    }
    {
        SCOPED_TRACE("loss reported while sending, then a throw");
        VirtualHost h;
        int ended = 0;
        // Calls back into the runner while Start is still sending, then throws out of the same
        // send. The run has already ended when the exception arrives, and B must not follow.
        h.onSend = [&](const std::string&) {
            h.runner.ConnectionLost();
            throw std::runtime_error("Connection reset");
        };
        h.runner.Start({"x", {Step::Command("A"), Step::Command("B")}});
        if (h.outcome) ++ended;
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(h.outcome, Outcome::ConnectionLost);
        EXPECT_EQ(h.sent, (std::vector<std::string>{"0 A"}));
    }
}

TEST(Runner, EndedTexts) {
    // The first literal is cut after \xED because the letters d and a are hex digits and would be
    // read as part of the escape.
    const std::vector<std::pair<Outcome, std::string>> rows = {
        {Outcome::Completed,
         "Sequ\xEAncia \"Teste\" conclu\xED"
         "da"},
        {Outcome::Stopped, "Sequ\xEAncia \"Teste\" parada no passo 4"},
        {Outcome::ConnectionLost, "Sequ\xEAncia \"Teste\" parada no passo 4: conex\xE3o perdida"},
        {Outcome::TimedOut, "Sequ\xEAncia \"Teste\" parada: o passo 4 (esperar \"OK\") excedeu o tempo de 2000 ms"},
    };
    // Index 3 is written as step 4. The text for a completed run names no step.
    for (const auto& [outcome, text] : rows) EXPECT_EQ(EndedText(kTest, outcome, 3), text);
    EXPECT_EQ(StartedText("Teste"), "Sequ\xEAncia \"Teste\" iniciada");
}

// A pause is the difference of two send times: 1750 - 1000 gives 750, and equal times give a pause
// of 0 rather than none. Nothing is put before the first line or after the last.
TEST(Recorder, KeepsLinesWithThePausesBetweenThem) {
    Recorder r;
    r.Sent("A", 1000);
    r.Sent("B", 1750);
    r.Sent("C", 1750);
    EXPECT_EQ(r.Steps(), (std::vector<Step>{Step::Command("A"), Step::Pause(750), Step::Command("B"), Step::Pause(0),
                                            Step::Command("C")}));
}

TEST(Names, FreeNameCountsOnFromTwo) {
    const std::vector<Sequence> list{{"a", {}}, {"a (2)", {}}, {"b", {}}};
    EXPECT_EQ(FreeName(list, "c"), "c");
    // Both "a" and "a (2)" are taken, so the count goes on to 3.
    EXPECT_EQ(FreeName(list, "a"), "a (3)");
    EXPECT_EQ(FreeName(list, "b"), "b (2)");
}

}  // namespace
}  // namespace orvalis::sequence
