// The status text's parts and how they go together.

#include <gtest/gtest.h>

#include "discovery/StatusText.h"

namespace orvalis::config {
namespace {

// Checks the Portuguese status line and the count of address conflicts, each with a table of cases
// run through one function. The first test fills a StatusFacts by position and compares the whole
// sentence, so a changed blank or full stop fails it too. The second feeds pairs of board and
// address to CountIpConflicts and compares a plain number. No row depends on another, so rows can
// be added or moved freely.
TEST(StatusText, EachSituationGivesItsText) {
    // Adapter failures are expected word for word at the end of the line, after one blank. While a
    // cycle is still running the same failure gives no text at all.
    const std::string failure = "Falha no adaptador eth1 10.0.0.1/24: Socket Error # 101 Network is unreachable.";
    const struct Case {
        const char* name;
        StatusFacts facts;
        std::string text;
    } cases[] = {
        {"cycle running", {true, "", 49401, false, 3, 3, 1, {failure}}, ""},
        {"one", {true, "", 49401, true, 1, 1}, "1 equipamento respondeu."},
        {"exactly full", {true, "", 49401, true, 255, 255}, "255 equipamentos responderam."},
        {"beyond the slots",
         {true, "", 49401, true, 256, 255},
         "256 equipamentos responderam; a lista mostra os primeiros 255 de 256."},
        {"none",
         {true, "", 49401, true, 0, 0},
         "Nenhum equipamento respondeu. Verifique o cabo de rede e o adaptador de rede."},
        {"none on Windows",
         {true, "", 49401, true, 0, 0, 0, {}, true},
         "Nenhum equipamento respondeu. Verifique cabo, adaptador e firewall (porta UDP 49401)."},
        {"one conflict", {true, "", 49401, true, 2, 2, 1}, "2 equipamentos responderam. 1 endereço IP em conflito."},
        {"conflicts and a failed adapter",
         {true, "", 49401, true, 6, 6, 2, {failure}},
         "6 equipamentos responderam. 2 endereços IP em conflito. " + failure},
        {"held, holder unknown",
         {false, "", 49401, true, 0, 0, 0, {}},
         "Porta UDP 49401 em uso por outro programa: feche-o e clique em \"Atualizar\"."},
        // Held: whatever the cycle would say, the port comes first.
        {"held by orvalis",
         {false, "orvalis", 49401, false, 0, 0, 0, {failure}},
         "Porta UDP 49401 em uso por orvalis: feche-o e clique em \"Atualizar\". " + failure},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(StatusText(c.facts), c.text) << c.name;
}

TEST(StatusText, ConflictsCountAddressesThatTwoBoardsReport) {
    using Boards = std::vector<std::pair<std::string, std::string>>;
    const struct Case {
        const char* name;
        Boards boards;
        int conflicts;
    } cases[] = {
        {"none listed", {}, 0},
        {"two addresses", {{"A", "10.0.0.1"}, {"B", "10.0.0.2"}}, 0},
        {"two boards, one address", {{"A", "10.0.0.1"}, {"B", "10.0.0.1"}}, 1},
        {"three boards, one address", {{"A", "10.0.0.1"}, {"B", "10.0.0.1"}, {"C", "10.0.0.1"}}, 1},
        {"two pairs",
         {{"A", "10.0.0.1"}, {"B", "10.0.0.2"}, {"C", "10.0.0.1"}, {"D", "10.0.0.2"}, {"E", "10.0.0.3"}},
         2},
        {"one board listed twice", {{"A", "10.0.0.1"}, {"A", "10.0.0.1"}}, 0},
        {"no addresses", {{"A", ""}, {"B", ""}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountIpConflicts(c.boards), c.conflicts) << c.name;
}

}  // namespace
}  // namespace orvalis::config
