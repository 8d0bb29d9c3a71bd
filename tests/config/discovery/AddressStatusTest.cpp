// The search by address in the window's texts: the sum of its outcomes, the
// problems of what was typed, and its part of the status text.

#include <gtest/gtest.h>

#include "discovery/AddressSearchActions.h"
#include "discovery/StatusText.h"

namespace orvalis::config {
namespace {

// Compares whole texts built from hand-made values, with no window and no socket: SumText,
// ProblemText and StatusText are called directly. Outcome makes the search result for the first of
// them, repeating one address, since the sum shows how many consoles there were and not which. The
// last test then places such a sum among the other parts of the status text and fixes which part
// wins.
SearchOutcome Outcome(std::size_t consoles, std::size_t silent, bool stopped = false) {
    SearchOutcome o;
    o.consoles.assign(consoles, 0x0A010017);
    o.silent = silent;
    o.stopped = stopped;
    return o;
}

TEST(AddressStatus, TheSumCountsEachOutcomeInItsNumber) {
    const struct {
        std::size_t boards;
        SearchOutcome outcome;
        // One takes the singular and zero the plural, for each of the three counts separately. A
        // stopped search gets a prefix and keeps its counts. There is no final full stop here;
        // StatusText adds it.
        const char* text;
    } cases[] = {
        {3, Outcome(1, 60), "3 placas por endereço; 1 console sem resposta de descoberta; 60 endereços sem resposta"},
        {1, Outcome(0, 1), "1 placa por endereço; 0 consoles sem resposta de descoberta; 1 endereço sem resposta"},
        {0, Outcome(2, 252, true),
         "Busca interrompida: 0 placas por endereço; 2 consoles sem resposta de descoberta; 252 endereços sem "
         "resposta"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressSearchActions::SumText(c.boards, c.outcome), c.text);
}

TEST(AddressStatus, EachProblemOfWhatWasTypedIsSaid) {
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"", "Digite um endereço, um intervalo (10.1.0.10-10.1.0.60) ou uma sub-rede (10.1.0.0/24)."},
        {"10.1.0.x", "'10.1.0.x' não é um endereço IPv4."},
        {"10.1.0.0/33", "'33' não é um prefixo de sub-rede (de 0 a 32)."},
        {"10.1.0.60-10.1.0.10", "O intervalo '10.1.0.60-10.1.0.10' termina antes de começar."},
        {"255.255.255.255", "'255.255.255.255' é o broadcast de \"Atualizar\": digite os endereços das placas."},
        {"224.0.0.0/24", "'224.0.0.0/24' tem endereços que não são de placas (0.x.x.x, multicast ou reservados)."},
        {"10.1.0.0/19", "'10.1.0.0/19' tem 8192 endereços; uma busca vai até 4096."},
    };
    // A bad prefix is quoted alone ('33'), the other refused texts whole, and an empty one gets a
    // hint instead. A /19 leaves 13 host bits, 2^13 = 8192 addresses, twice the limit.
    for (const auto& c : cases) EXPECT_EQ(AddressSearchActions::ProblemText(ParseAddressRanges({c.typed})), c.text);
}

TEST(AddressStatus, TheSearchTakesThePlaceOfTheCyclesText) {
    StatusFacts running{true, "", 49401, false, 0, 0};
    running.byAddress = "Procurando por endereço: 10 de 255 (Esc para parar)";
    // While the cycle runs the progress is returned as it is, without the full stop that a closed
    // cycle's text gets.
    EXPECT_EQ(StatusText(running), running.byAddress) << "its progress while a cycle runs";
    StatusFacts closed{true, "", 49401, true, 0, 0};
    EXPECT_EQ(StatusText(closed), "Nenhum equipamento respondeu. Verifique o cabo de rede e o adaptador de rede.");
    closed.byAddress = "2 placas por endereço; 0 consoles sem resposta de descoberta; 252 endereços sem resposta";
    EXPECT_EQ(StatusText(closed), closed.byAddress + ".") << "the broadcast's 'none' is no news behind a router";
    closed.writeCheck = {"O equipamento 02:10:00:00:00:01 respondeu com os valores enviados."};
    // The write check stands before the search's sum and does not replace it.
    EXPECT_EQ(StatusText(closed), closed.writeCheck.front() + " " + closed.byAddress + ".");
    StatusFacts held{false, "orvalis", 49401, true, 0, 0};
    held.byAddress = closed.byAddress;
    // rfind from position 0 can match at the start alone, so this tests a prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(StatusText(held).rfind("Porta UDP 49401 em uso por orvalis", 0), 0u) << "a held port comes first";
}

}  // namespace
}  // namespace orvalis::config
