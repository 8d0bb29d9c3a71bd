// The console's command lines, as each button and the Comando field build them.
#include "core/Commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace orvalis::manager {
namespace {

// Checks byte for byte the lines the command builders return: a prefix, tokens each closed by a
// semicolon, then CR LF. One parameterised test calls the builder of each table row, and the rows
// share the prefix `A` and the all-off states. Plain tests then cover total lengths, typed lines
// without their options, the way back from a line to its body, and the unit tokens.
OutputStates On(std::initializer_list<int> outputs) {
    OutputStates states{};
    // Outputs count from 1 and states from 0: On({1, 8}) sets indexes 0 and 7. An output of 0
    // would wrap to a huge index, so callers pass 1 or more.
    for (int o : outputs) states[static_cast<std::size_t>(o - 1)] = 1;
    return states;
}

struct CommandRow {
    const char* name;
    // Called inside the test, so a builder that throws fails its own row and leaves the others to
    // run.
    std::function<std::string()> build;
    std::string line;  // without the closing CR LF
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandRow; without it a failing row is printed as raw bytes.
void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

class CommandLine : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CommandLine, IsTheTokensAndCrLf) { EXPECT_EQ(GetParam().build(), GetParam().line + "\r\n"); }

const std::string A = "B91B95";
const OutputStates none{};
using namespace commands;

// Unit indexes 0, 1, 2 and 3 give m, S, M and H. A pulse writes its one unit after both times:
// count 3, times 40 and 50 and index 1 make P;3;40;S;50;S;. Row names become test names, so they
// must be unique and hold only letters, digits and underscores.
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
                       // Model index 2 writes four states, output 1 leftmost: 1 and 3 on give
                       // 1010, and 5 to 8 leave no trace.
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
    // 7 bytes for B91B95;, then 2 + 3 + 2 for E;, 1S; and L;, and 2 for CR LF.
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
        // One exact prefix with its semicolon and one closing CR LF come off, no more: a prefix
        // typed twice keeps its second copy, B91B96; stays, and so does a lone CR.
        EXPECT_EQ(TypedBody(r.prefix, A, r.line, r.crlf), r.body);
        // With both options on, rebuilding adds B91B95; and CR LF, so only lines that had them can
        // match: the body B91B96;L;ES; would come back as B91B95;B91B96;L;ES;.
        if (r.line.starts_with("B91B95;") && r.line.ends_with("\r\n")) {
            EXPECT_EQ(TypedLine(r.prefix, A, r.body, r.crlf), r.line);  // built again
        }
    }
}

TEST(CommandLine, UnitTokenOfASelectorIndex) {
    EXPECT_THROW(UnitToken(4), std::out_of_range);
    EXPECT_EQ(UnitToken(1), "S;");
}

}  // namespace
}  // namespace orvalis::manager
