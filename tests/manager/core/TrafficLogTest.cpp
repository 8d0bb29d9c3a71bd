// The console's rules without a window: command lines, number field, radio
// group arrangement, traffic log. (The port text and the error text are
// common/text's: tests/common/text.)
#include "core/BoardModel.h"
#include "core/Commands.h"
#include "core/LogEntries.h"
#include "core/LogRows.h"
#include "core/NumberField.h"
#include "core/RadioGroup.h"
#include "core/TrafficLog.h"
#include "../../support/LogModel.h"

#include <gmock/gmock.h>

#include <functional>
#include <numeric>
#include <random>
#include <optional>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;

// ---- command lines ----

OutputStates On(std::initializer_list<int> outputs) {
    OutputStates states{};
    for (int o : outputs) states[static_cast<std::size_t>(o - 1)] = 1;
    return states;
}

struct CommandRow {
    const char* name;
    std::function<std::string()> build;
    std::string line;  // without the closing CR LF
};

void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

class CommandLine : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CommandLine, IsTheTokensAndCrLf) { EXPECT_EQ(GetParam().build(), GetParam().line + "\r\n"); }

const std::string A = "B91B95";
const OutputStates none{};
using namespace commands;

INSTANTIATE_TEST_SUITE_P(
    Buttons, CommandLine,
    ::testing::Values(
        CommandRow{"ligar", [] { return RelayOn(A, 1); }, "B91B95;E;1S;L;"},
        CommandRow{"desligar", [] { return RelayOff(A, 1); }, "B91B95;E;1S;D;"},
        CommandRow{"inverter", [] { return ToggleRelay(A, 1); }, "B91B95;E;1S;I;"},
        CommandRow{"temporizar", [] { return TimedRelay(A, 1, 500, 0); }, "B91B95;E;1S;T;500;m;"},
        CommandRow{"pulsar", [] { return PulseRelay(A, 1, 10, 100, 0, 100); }, "B91B95;E;1S;P;10;100;m;100;m;"},
        CommandRow{"todas_saidas", [] { return SetAllOutputs(A, 3, none); }, "B91B95;E;TS;00000000;"},
        CommandRow{"ler_entrada", [] { return ReadInput(A, 1); }, "B91B95;L;1E;"},
        CommandRow{"ler_todas_entradas", [] { return ReadAllInputs(A); }, "B91B95;L;TE;"},
        CommandRow{"ler_entradas_saidas", [] { return ReadInputsAndOutputs(A); }, "B91B95;L;ES;"},
        CommandRow{"ler_mensagens", [] { return ReadUnsolicitedMessages(A); }, "B91B95;L;NS;"},
        CommandRow{"alterar_mensagens", [] { return SetUnsolicitedMessages(A, 0); }, "B91B95;E;NS;0;"},
        CommandRow{"habilitar_mensagens", [] { return SetUnsolicitedMessages(A, 1); }, "B91B95;E;NS;1;"},
        CommandRow{"ler_modo", [] { return ReadPowerOnMode(A); }, "B91B95;L;MM;"},
        CommandRow{"alterar_modo", [] { return SetPowerOnMode(A, 0); }, "B91B95;E;MM;0;"},
        CommandRow{"modo_memorizado", [] { return SetPowerOnMode(A, 1); }, "B91B95;E;MM;1;"},
        CommandRow{"ler_estado_inicial", [] { return ReadPowerOnStates(A); }, "B91B95;L;EI;"},
        CommandRow{"alterar_estado_inicial", [] { return SetPowerOnStates(A, 3, none); }, "B91B95;E;EI;00000000;"},
        // Edge cases.
        CommandRow{"empty_prefix", [] { return RelayOn("", 1); }, ";E;1S;L;"},
        CommandRow{"prefix_as_typed", [] { return RelayOn("ab12", 3); }, "ab12;E;3S;L;"},
        CommandRow{"model_1E1S_output_1_on", [] { return SetAllOutputs(A, 0, On({1})); }, "B91B95;E;TS;1;"},
        CommandRow{"model_4E4S_ignores_5_to_8",
                   [] {
                       return SetPowerOnStates(A, 2, On({1, 3, 5, 6, 7, 8}));
                   },
                   "B91B95;E;EI;1010;"},
        CommandRow{"model_2E2S",
                   [] {
                       return SetAllOutputs(A, 1, On({2, 3}));
                   },
                   "B91B95;E;TS;01;"},
        CommandRow{"model_8E8S_all_read",
                   [] {
                       return SetAllOutputs(A, 3, On({1, 8}));
                   },
                   "B91B95;E;TS;10000001;"},
        CommandRow{"pulse_in_seconds_twice", [] { return PulseRelay(A, 2, 3, 40, 1, 50); },
                   "B91B95;E;2S;P;3;40;S;50;S;"},
        CommandRow{"output_8_9999_hours", [] { return TimedRelay(A, 8, 9999, 3); }, "B91B95;E;8S;T;9999;H;"},
        CommandRow{"minutes", [] { return TimedRelay(A, 1, 5, 2); }, "B91B95;E;1S;T;5;M;"},
        CommandRow{"free_text_default", [] { return TypedLine(true, A, "E;1S;I;", true); }, "B91B95;E;1S;I;"},
        CommandRow{"free_text_prefix_in_1252", [] { return TypedLine(true, "\xE3", "x", true); }, "\xE3;x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, LengthsCountEveryByteWithCrLf) {
    EXPECT_EQ(RelayOn(A, 1).size(), 16u);
    EXPECT_EQ(TimedRelay(A, 1, 500, 0).size(), 22u);
    EXPECT_EQ(PulseRelay(A, 1, 10, 100, 0, 100).size(), 31u);
    EXPECT_EQ(SetAllOutputs(A, 3, none).size(), 23u);
    EXPECT_EQ(TimedRelay(A, 8, 9999, 3).size(), 23u);
    EXPECT_EQ(SetPowerOnStates(A, 2, On({1, 3})).size(), 19u);
}

TEST(CommandLine, FreeTextWithoutItsOptions) {
    EXPECT_EQ(TypedLine(false, A, "E;1S;I;", false), "E;1S;I;");
    EXPECT_EQ(TypedLine(true, A, "", false), "B91B95;");
}

// What a recording keeps of a line sent: the body that builds the line again.
TEST(CommandLine, BodyOfALineSent) {
    struct Row {
        const char* name;
        bool prefix;
        std::string line;
        bool crlf;
        std::string body;
    };
    const std::vector<Row> rows = {
        {"button line", true, RelayOn(A, 3), true, "E;3S;L;"},
        {"typed line", true, TypedLine(true, A, "L;a\xE7\xE3o;", true), true, "L;a\xE7\xE3o;"},
        {"prefix typed twice", true, TypedLine(true, A, "B91B95;L;ES;", true), true, "B91B95;L;ES;"},
        {"empty body", true, TypedLine(true, A, "", true), true, ""},
        {"options off", false, "B91B95;L;ES;\r\n", false, "B91B95;L;ES;\r\n"},
        {"another prefix", true, "B91B96;L;ES;\r\n", true, "B91B96;L;ES;"},
        {"prefix without its ;", true, "B91B95L;ES;\r\n", true, "B91B95L;ES;"},
        {"lone CR", true, "B91B95;L;\r", true, "L;\r"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TypedBody(r.prefix, A, r.line, r.crlf), r.body);
        if (r.line.starts_with("B91B95;") && r.line.ends_with("\r\n")) {
            EXPECT_EQ(TypedLine(r.prefix, A, r.body, r.crlf), r.line);  // built again
        }
    }
}

TEST(BoardModel, SizesAndTheirIndexes) {
    EXPECT_EQ(BoardSize(0), 1);
    EXPECT_EQ(BoardSize(1), 2);
    EXPECT_EQ(BoardSize(2), 4);
    EXPECT_EQ(BoardSize(kDefaultModel), 8);
    EXPECT_THROW(BoardSize(4), std::out_of_range);
    EXPECT_THROW(UnitToken(4), std::out_of_range);
    EXPECT_EQ(UnitToken(1), "S;");
}

// ---- number field ----

struct NumberRow {
    const char* name;
    std::string typed;
    int maximum;
    std::function<void(NumberField&)> act;  // after typing; may be empty
    int value;                              // what a command reads afterwards
    std::string text;                       // what the field shows afterwards
};

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

class NumberFieldRules : public ::testing::TestWithParam<NumberRow> {};

TEST_P(NumberFieldRules, ValueAndText) {
    const NumberRow& row = GetParam();
    NumberField field(1, 8, 1);
    field.SetText(row.typed);
    field.SetMaximum(row.maximum);
    if (row.act) row.act(field);
    EXPECT_EQ(field.Value(), row.value);
    EXPECT_EQ(field.Text(), row.text);
}

const auto up = [](NumberField& f) { f.Step(+1); };
const auto down = [](NumberField& f) { f.Step(-1); };
const auto leave = [](NumberField& f) { f.Leave(); };

INSTANTIATE_TEST_SUITE_P(
    Rows, NumberFieldRules,
    ::testing::Values(
        // Typing alone keeps the text; the value is what it spells, else 1.
        NumberRow{"typed_0_kept", "0", 8, nullptr, 0, "0"}, NumberRow{"typed_12_kept", "12", 8, nullptr, 12, "12"},
        NumberRow{"typed_empty_reads_1", "", 8, nullptr, 1, ""}, NumberRow{"typed_plus_3", "+3", 8, nullptr, 3, "+3"},
        NumberRow{"typed_fraction_reads_1", "1.5", 8, nullptr, 1, "1.5"},
        NumberRow{"lone_minus_reads_1", "-", 8, nullptr, 1, "-"},
        NumberRow{"beyond_32_bits_reads_1", "99999999999", 8, nullptr, 1, "99999999999"},
        // Leaving brings the number into range, and only the number.
        NumberRow{"leave_0_gives_1", "0", 8, leave, 1, "1"}, NumberRow{"leave_12_gives_8", "12", 8, leave, 8, "8"},
        NumberRow{"leave_empty_stays_empty", "", 8, leave, 1, ""},
        NumberRow{"leave_plus_3_in_range_kept", "+3", 8, leave, 3, "+3"},
        NumberRow{"leave_fraction_kept", "1.5", 8, leave, 1, "1.5"},
        NumberRow{"leave_5_under_1E1S", "5", 1, leave, 1, "1"},
        // Steps of one, held at the limits.
        NumberRow{"up_from_7", "7", 8, up, 8, "8"}, NumberRow{"up_at_maximum", "9999", 9999, up, 9999, "9999"},
        NumberRow{"down_at_minimum", "1", 8, down, 1, "1"}, NumberRow{"up_from_empty", "", 8, up, 2, "2"},
        NumberRow{"down_from_12_to_maximum", "12", 8, down, 8, "8"}, NumberRow{"up_from_minus_5", "-5", 8, up, 1, "1"},
        NumberRow{"up_under_1E1S", "1", 1, up, 1, "1"},
        // A maximum lowered under the shown number: kept until stepped.
        NumberRow{"lowered_maximum_keeps_8", "8", 2, nullptr, 8, "8"},
        NumberRow{"lowered_maximum_then_down", "8", 2, down, 2, "2"},
        NumberRow{"lowered_maximum_then_up", "8", 2, up, 2, "2"},
        NumberRow{"lowered_maximum_then_leave", "8", 2, leave, 2, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFieldRules, TypedCharacters) {
    for (char c : std::string("0123456789+-.,")) EXPECT_TRUE(NumberField::AcceptsCharacter(c)) << c;
    for (char c : std::string("aZ $e")) EXPECT_FALSE(NumberField::AcceptsCharacter(c)) << c;
}

// ---- radio group ----

TEST(RadioGroupRules, SelectionStaysInsideTheItems) {
    RadioGroup group({"a", "b", "c"}, 1, 1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_FALSE(group.Select(3));
    EXPECT_FALSE(group.Select(-1));
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_TRUE(group.Select(2));
    EXPECT_EQ(group.ItemIndex(), 2);
}

TEST(RadioGroupRules, ArrowsStepRoundTheItems) {
    const RadioGroup model({"1E1S", "2E2S", "4E4S", "8E8S"}, 4, 3);
    struct Step {
        int from, step, to;
    };
    for (const Step& s : {Step{0, 1, 1}, Step{2, 1, 3}, Step{3, 1, 0}, Step{0, -1, 3}, Step{3, -1, 2}})
        EXPECT_EQ(model.Neighbour(s.from, s.step), s.to) << s.from << " " << s.step;
    const RadioGroup output({"0 - Desliga", "1 - Liga"}, 1, 0);
    EXPECT_EQ(output.Neighbour(1, 1), 0);
    EXPECT_EQ(output.Neighbour(0, -1), 1);
}

TEST(RadioGroupRules, ArrangesDownEachColumnFirst) {
    // Four items in four columns: one row, columns share width less 10.
    EXPECT_THAT(
        RadioGroup({"1E1S", "2E2S", "4E4S", "8E8S"}, 4, 3).Arrange(473, 49, 13),
        ElementsAre(Rect{8, 14, 115, 31}, Rect{123, 14, 115, 31}, Rect{238, 14, 115, 31}, Rect{353, 14, 115, 31}));
    // Two items in one column: two rows under the caption.
    EXPECT_THAT(RadioGroup({"0 - Desliga", "1 - Liga"}, 1, 0).Arrange(85, 49, 13),
                ElementsAre(Rect{8, 14, 75, 15}, Rect{8, 29, 75, 15}));
    // What the rows leave over (32 = 3 x 10 + 2) is split above and below.
    EXPECT_THAT(RadioGroup({"a", "b", "c"}, 1, 0).Arrange(85, 50, 13),
                ElementsAre(Rect{8, 15, 75, 10}, Rect{8, 25, 75, 10}, Rect{8, 35, 75, 10}));
    // Three items in two columns: the first column holds two.
    EXPECT_THAT(RadioGroup({"a", "b", "c"}, 2, 0).Arrange(110, 60, 10),
                ElementsAre(Rect{8, 11, 50, 22}, Rect{8, 33, 50, 22}, Rect{58, 11, 50, 22}));
}

// ---- the log view's row map ----

// Random counts of rows for the lines of a log, each checked against the
// rows written out one by one: where every line starts, and the line and
// row inside it of every row.
TEST(LogRows, MatchesTheRowsWrittenOut) {
    std::mt19937 random(7);
    constexpr std::size_t kLines = 40;
    LogRows rows;
    std::vector<int> model(kLines, 1);
    for (int step = 0; step < 2000; ++step) {
        if (random() % 50 == 0) {
            rows.Clear();
            model.assign(kLines, 1);
        }
        const std::size_t line = random() % kLines;
        const int n = random() % 3 == 0 ? 1 + static_cast<int>(random() % 5) : 1;
        rows.Count(line, n);
        model[line] = n;
        std::vector<std::pair<std::size_t, int>> written;
        for (std::size_t l = 0; l < kLines; ++l) {
            ASSERT_EQ(rows.RowOfLine(l), written.size()) << step;
            for (int r = 0; r < model[l]; ++r) written.emplace_back(l, r);
        }
        ASSERT_EQ(rows.Extra(), written.size() - kLines) << step;
        for (std::size_t row = 0; row < written.size(); ++row)
            ASSERT_EQ(rows.LineOfRow(row, kLines), written[row]) << step;
        // A row past the end is the last line's first.
        EXPECT_EQ(rows.LineOfRow(written.size() + 3, kLines), (std::pair<std::size_t, int>{kLines - 1, 0}));
    }
}

// ---- traffic log ----

// One row: entries appended, then the lines the log holds.
struct LogRow {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> lines;
};

TEST(TrafficLog, EachEntryIsALineOfItsOwn) {
    const std::vector<LogRow> rows = {
        {"an empty log's one line takes the first entry", {"[Info] Lookup..."}, {"[Info] Lookup..."}},
        {"entries in order", {"a", "b"}, {"a", "b"}},
        {"CR LF at the end leaves an empty line", {"[Txd] x\r\n", "next"}, {"[Txd] x", "", "next"}},
        {"a lone LF breaks too", {"a\nb"}, {"a", "b"}},
        {"a lone CR is part of its line", {"a\rb", "c\r"}, {"a\rb", "c\r"}},
        {"CR CR LF keeps the first CR", {"a\r\r\n"}, {"a\r", ""}},
        {"a CR at an entry's end and an LF opening the next do not pair", {"a\r", "\nb"}, {"a\r", "", "b"}},
        {"NUL and high bytes as they came", {std::string("\0\x81\xFF", 3)}, {std::string("\0\x81\xFF", 3)}},
        {"an empty entry in an empty log leaves it empty", {"", "a"}, {"a"}},
    };
    for (const LogRow& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficLog log;
        std::vector<std::size_t> told;
        log.onAppend = [&](std::size_t e) { told.push_back(e); };
        for (const std::string& e : row.entries) log.Append(e);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < log.LineCount(); ++i) lines.push_back(log.LineAt(i));
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(log.Entries(), row.entries);
        std::vector<std::size_t> indices(row.entries.size());
        std::iota(indices.begin(), indices.end(), 0);
        EXPECT_EQ(told, indices);
    }
}

TEST(TrafficLog, LinesKnowTheEntryTheyStartAndItsTime) {
    TrafficLog log;
    log.Append("a\r\nb", 1000);
    log.Append("c", 900);  // a clock set back: the time does not go back
    ASSERT_EQ(log.LineCount(), 3u);
    EXPECT_EQ(log.EntryOfLine(0), 0u);
    EXPECT_EQ(log.EntryOfLine(1), TrafficLog::npos);
    EXPECT_EQ(log.EntryOfLine(2), 1u);
    EXPECT_EQ(log.EntryTime(1), 1000);
    // A break typed in front of an entry takes the entry down with its text.
    log.Insert({2, 0}, "typed\n");
    EXPECT_EQ(log.LineAt(3), "c");
    EXPECT_EQ(log.EntryOfLine(3), 1u);
    EXPECT_EQ(log.EntryOfLine(2), TrafficLog::npos);
}

TEST(TrafficLog, OperatorEditsLeaveTheEntriesAlone) {
    TrafficLog log;
    log.Append("[Rxd] 1E;1;\r\n");
    log.Append("[Info] Write...");
    EXPECT_EQ(log.Insert({0, 6}, "ab\ncd"), (LogPos{1, 2}));
    EXPECT_EQ(log.Text(), "[Rxd] ab\ncd1E;1;\n\n[Info] Write...");
    log.Erase({0, 3}, {3, 7});
    EXPECT_EQ(log.Text(), "[RxWrite...");
    log.Erase({0, 0}, {99, 99});  // beyond the end: to the end
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"[Rxd] 1E;1;\r\n", "[Info] Write..."}));
    log.Append("next");  // the emptied log's one line takes it
    EXPECT_EQ(log.Text(), "next");
}

TEST(TrafficLog, ClearKeepsOneLevelOfUndo) {
    TrafficLog log;
    int changes = 0;
    log.onChange = [&] { ++changes; };
    EXPECT_FALSE(log.CanUndoClear());
    log.Append("one");
    log.Append("two\r\n");
    log.Clear();
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(log.BytesLogged(), 0u);
    log.Clear();  // clearing the empty log keeps what the first clear kept
    log.Append("three");
    ASSERT_TRUE(log.CanUndoClear());
    log.UndoClear();
    EXPECT_EQ(log.Text(), "one\ntwo\n\nthree");
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"one", "two\r\n", "three"}));
    EXPECT_EQ(log.BytesLogged(), 13u);
    EXPECT_FALSE(log.CanUndoClear());
    log.UndoClear();  // nothing left to undo
    EXPECT_EQ(log.Text(), "one\ntwo\n\nthree");
    EXPECT_EQ(changes, 3);
}

// Lines the operator typed, cleared, a line typed into the emptied log, the
// clear undone: every edit after that keeps each line readable and the text
// the model's. (The empty lines typed after the clear came back pointing past
// the edits that a later rewrite of "abc" shrank, and reading them threw.)
TEST(TrafficLog, TypedLinesThatAnUndoBroughtBackCanBeEdited) {
    // An insertion of `typed` at `from`, or without it an erasure to `to`.
    struct Row {
        const char* name;
        LogPos from;
        LogPos to;
        std::string typed;
    };
    const std::vector<Row> rows = {
        {"Backspace at the end of abc", {0, 2}, {0, 3}, ""},
        {"Delete at its start", {0, 0}, {0, 1}, ""},
        {"typing at its end", {0, 3}, {}, "d"},
        {"typing into the empty line after it", {1, 0}, {}, "x"},
        {"a break inside it", {0, 1}, {}, "\n"},
        {"the lines joined", {0, 3}, {2, 0}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficLog log;
        testsupport::LogModel model;
        const auto both = [&](auto step) {
            step(log);
            step(model);
        };
        both([](auto& l) { l.Insert({0, 0}, "abc"); });
        both([](auto& l) { l.Clear(); });
        both([](auto& l) { l.Insert({0, 0}, "\n"); });
        both([](auto& l) { l.UndoClear(); });
        ASSERT_EQ(log.Text(), "abc\n\n");
        both([&](auto& l) {
            if (row.typed.empty())
                l.Erase(row.from, row.to);
            else
                l.Insert(row.from, row.typed);
        });
        EXPECT_NO_THROW({
            for (std::size_t i = 0; i < log.LineCount(); ++i) EXPECT_EQ(log.LineAt(i).size(), log.LineLength(i)) << i;
            EXPECT_EQ(log.Text(), model.text);
        });
    }
}

// Many random steps, each checked against the string model.
TEST(TrafficLog, MatchesTheStringModelOnRandomSteps) {
    std::mt19937 random(20261222);
    const std::string alphabet("ab\r\n\0\x81\xE3 ", 8);
    auto bytes = [&] {
        std::string out(random() % 9, ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    auto place = [&] { return LogPos{random() % 12, random() % 20}; };
    TrafficLog log;
    testsupport::LogModel model;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 100;
        if (op < 50) {
            const std::string e = bytes();
            log.Append(e);
            model.Append(e);
        } else if (op < 70) {
            const LogPos at = place();
            const std::string e = bytes();
            const std::size_t offset = model.Offset(at);
            const LogPos end = log.Insert(at, e);
            model.Insert(at, e);
            ASSERT_EQ(model.Offset(end), offset + e.size()) << step;
        } else if (op < 90) {
            const LogPos a = place(), b = place();
            log.Erase(a, b);
            model.Erase(a, b);
        } else if (op < 95) {
            log.Clear();
            model.Clear();
        } else {
            ASSERT_EQ(log.CanUndoClear(), model.canUndo) << step;
            log.UndoClear();
            model.UndoClear();
        }
        ASSERT_EQ(log.Text(), model.text) << step;
        ASSERT_EQ(log.LineCount(), model.LineCount()) << step;
        ASSERT_EQ(log.EntryCount(), model.entries.size()) << step;
    }
    EXPECT_EQ(log.Entries(), model.entries);
}

// A log longer than one storage chunk reads back whole across the seams.
TEST(TrafficLog, LargeEntriesReadBackWhole) {
    TrafficLog log;
    std::string big;
    for (int i = 0; big.size() < 3'000'000; ++i) big += "E;" + std::to_string(i) + ";\r\n";
    log.Append("[Rxd] " + big);
    log.Append(big.substr(0, 999'999));
    EXPECT_EQ(log.EntryAt(0), "[Rxd] " + big);
    EXPECT_EQ(log.EntryAt(1), big.substr(0, 999'999));
    EXPECT_EQ(log.BytesLogged(), 6 + big.size() + 999'999);
    // The first entry ends in CR LF: an empty line, then the second entry's own.
    EXPECT_EQ(log.Text(), [&] {
        testsupport::LogModel m;
        m.Append("[Rxd] " + big);
        m.Append(big.substr(0, 999'999));
        return m.text;
    }());
    // The bytes where they lie, or copied where they span two chunks.
    log.Append("");
    log.Append("[Info] small");
    std::string spare;
    EXPECT_EQ(log.EntryBytes(0, spare), "[Rxd] " + big);
    EXPECT_EQ(log.EntryBytes(1, spare), big.substr(0, 999'999));
    EXPECT_EQ(log.EntryBytes(2, spare), "");
    EXPECT_EQ(log.EntryBytes(3, spare), "[Info] small");
}

// The index of entries and lines costs at most 8 bytes an entry beyond the
// text (a line, for entries of many lines), whatever the entries' shape.
TEST(TrafficLog, TheIndexCostsAtMostEightBytesAnEntry) {
    constexpr std::int64_t kStart = 1'798'200'000'000;  // a time of today's order, in ms
    struct Row {
        const char* name;
        std::size_t count;  // entries appended
        std::function<std::string(std::size_t)> entry;
        std::function<void(TrafficLog&)> then;  // applied after the appends
        bool perLine;                           // the bound is per line, not per entry
    };
    const std::string line = "B91B95;ES;1;00000000;00000000;1;\r\n";
    std::string chunk;
    while (chunk.size() < 64 * 1024)
        chunk += "E;0123456789012345678901234567890123456789012345678901234567890123456789;\r\n";
    const std::vector<Row> rows = {
        {"a board's short lines, each as its count and its bytes", 200'000,
         [&](std::size_t i) { return i % 2 ? logentry::Received(line) : logentry::Receive(line.size()); }, nullptr,
         false},
        {"short entries without a break", 200'000, [](std::size_t i) { return "[Info] Write " + std::to_string(i); },
         nullptr, false},
        {"empty entries", 200'000, [](std::size_t) { return std::string(); }, nullptr, false},
        {"a flood's large reads of many lines", 200, [&](std::size_t) { return chunk; }, nullptr, true},
        {"an operator's edits in the middle of a long log", 200'000,
         [&](std::size_t i) { return i % 2 ? logentry::Received(line) : logentry::Receive(line.size()); },
         [](TrafficLog& log) {
             for (std::size_t l = 1000; l < 1100; ++l) log.Insert({l * 100, 3}, "x");
             log.Erase({5000, 2}, {5003, 1});
         },
         false},
    };
    for (const Row& row : rows) {
        TrafficLog log;
        for (std::size_t i = 0; i < row.count; ++i) log.Append(row.entry(i), kStart + static_cast<std::int64_t>(i));
        if (row.then) row.then(log);
        const std::size_t units = row.perLine ? log.LineCount() : log.EntryCount();
        EXPECT_LE(log.IndexBytes(), 8 * units + 4096)
            << row.name << ": " << units << (row.perLine ? " lines" : " entries");
        // What the compact index keeps reads back as appended.
        EXPECT_EQ(log.EntryTime(row.count - 1), kStart + static_cast<std::int64_t>(row.count) - 1) << row.name;
        EXPECT_EQ(log.EntryAt(row.count / 2), row.entry(row.count / 2)) << row.name;
    }
}

TEST(TrafficLog, TimesSurviveAnUndoneClear) {
    TrafficLog log;
    log.Append("a", -5);  // before the epoch
    log.Append("b", 5000);
    log.Clear();
    log.Append("c", 100);  // after a clear, an earlier time is kept
    log.UndoClear();
    log.Append("d", 50);  // never earlier than the entry before
    const std::vector<std::int64_t> times = {-5, 5000, 100, 100};
    ASSERT_EQ(log.EntryCount(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(log.EntryTime(i), times[i]) << i;
    EXPECT_EQ(log.Text(), "a\nb\nc\nd");
    EXPECT_EQ(log.EntryOfLine(2), 2u);
}

TEST(TrafficLog, EntryTexts) {
    EXPECT_EQ(logentry::Error(1110), "[Info] Error: 1110");
    EXPECT_EQ(logentry::Receive(0), "[Info] Receive: 0 bytes");
    EXPECT_EQ(logentry::Received(std::string("a\0b", 3)), std::string("[Rxd] a\0b", 9));
    EXPECT_EQ(logentry::NotConnected(), "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...");
}

}  // namespace
}  // namespace orvalis::manager
