// The status text's parts and how they go together.

#include <gtest/gtest.h>

#include "discovery/StatusText.h"

namespace orvalis::config {
namespace {

// The first case carries three answers, a conflict and a failed adapter and still gives an empty
// text, since the port is listening and the cycle is not closed.
TEST(StatusText, EachSituationGivesItsText) {
    const std::string failure = "Falha no adaptador eth1 10.0.0.1/24: Socket Error # 101 Network is unreachable.";
    const struct Case {
        const char* name;
        // Filled by position: listening, portHolder, replyPort, cycleClosed, answered, listed,
        // ipConflicts, failedAdapters, windows. A new order of the members in StatusFacts would
        // shift these values.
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
    for (const Case& c : cases) EXPECT_EQ(StatusText(c.facts), c.text) << c.name;
}

// A bar of `room` characters: the least important part is shortened first,
// down to its shortest form, before the next one is.
TEST(StatusText, ABarTooShortGetsTheLeastImportantPartsShortenedFirst) {
    StatusFacts facts{
        true, "",  49401, true,
        300,  255, 2,     {"Falha no adaptador eth1 10.0.0.1/24: Socket Error # 101 Network is unreachable."}};
    // Two forms of one part, the longer first. The shorter one appears below only once the other
    // parts are at their shortest.
    facts.writeCheck = {"O equipamento 00:1A:2B:3C:4D:5E respondeu com os valores enviados.",
                        "00:1A:2B:3C:4D:5E aceitou os valores."};
    // Taken with no limit, so the first two cases sit on the edge: whole.size() fits, and one less
    // forces the first shortening.
    const std::string whole = StatusText(facts);
    const std::string check = "O equipamento 00:1A:2B:3C:4D:5E respondeu com os valores enviados. ";
    const std::string shortest =
        "00:1A:2B:3C:4D:5E aceitou os valores. 300 responderam; 255 listados. 2 IPs em conflito. Falha em 1 adaptador.";
    const struct Case {
        // Counted in bytes, so the ç of "endereços" takes two in UTF-8. With that long form the
        // text needs 187, which fits 190 but not 180; "2 IPs em conflito." brings it to 177. The
        // answers then shrink from 144 bytes at room 150 to 138 at room 140, and at 130 the write
        // check gives way too, leaving 109.
        std::size_t room;
        std::string text;
    } cases[] = {
        {whole.size(), whole},
        {whole.size() - 1, check +
                               "300 equipamentos responderam; a lista mostra os primeiros 255 de 300. 2 endereços IP "
                               "em conflito. Falha no adaptador eth1 10.0.0.1/24."},
        {190, check + "300 equipamentos responderam; a lista mostra os primeiros 255 de 300. 2 endereços IP em "
                      "conflito. Falha em 1 adaptador."},
        {180, check + "300 equipamentos responderam; a lista mostra os primeiros 255 de 300. 2 IPs em conflito. Falha "
                      "em 1 adaptador."},
        {150, check + "300 responderam; a lista mostra 255. 2 IPs em conflito. Falha em 1 adaptador."},
        {140, check + "300 responderam; 255 listados. 2 IPs em conflito. Falha em 1 adaptador."},
        {130, shortest},
        // Nothing fits: every part at its shortest, the bar cuts it (its tooltip has it whole).
        {10, shortest},
    };
    // The fitting learns the width only through this callback; StatusFit.h passes one that
    // measures pixels instead.
    for (const Case& c : cases)
        EXPECT_EQ(FittedStatusText(facts, [&](const std::string& t) { return t.size() <= c.room; }), c.text) << c.room;
    // With no part to show, a callback that refuses every text still ends in an empty one.
    EXPECT_EQ(FittedStatusText({}, [](const std::string&) { return false; }), "") << "a cycle under way";
}

TEST(StatusText, ConflictsCountAddressesThatTwoBoardsReport) {
    using Boards = std::vector<std::pair<std::string, std::string>>;
    // A board listed twice does not conflict with itself, and boards without an address do not
    // clash over the empty text.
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
