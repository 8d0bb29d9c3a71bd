// The checks around a write: the findings before it, and the comparison of
// the board's answer with what was written.

#include <gtest/gtest.h>

#include "protocol/WriteCheck.h"
#include "../../support/BoardRecord.h"

namespace orvalis::config {
namespace {

Tparametros Board(const std::string& ip, const std::string& mask, const std::string& gateway,
                  const std::string& dhcp = "0") {
    return testsupport::BoardRecord({.DHCP = dhcp, .LocIPAdd = ip, .GatIPAdd = gateway, .SubNetMas = mask});
}

const NetworkAdapter kEth0{"eth0", 2, 0xC0A80005, 0xFFFFFF00, true, true, false};  // 192.168.0.5/24

TEST(WriteFindings, EachDoubtfulValueIsNamedAndCleanValuesRaiseNothing) {
    const struct Case {
        const char* name;
        Tparametros record;
        std::optional<NetworkAdapter> adapter;
        // Compared as whole vectors, so order counts: the board's own address comes first, then
        // the gateway, then the adapter's subnet.
        std::vector<std::string> findings;
    } cases[] = {
        {"clean", Board("192.168.0.20", "255.255.255.0", "192.168.0.1"), kEth0, {}},
        {"clean, no gateway", Board("192.168.0.20", "255.255.255.0", "0.0.0.0"), kEth0, {}},
        {"clean, adapter unknown", Board("10.1.2.3", "255.0.0.0", "10.0.0.1"), std::nullopt, {}},
        {"clean /31 end", Board("192.168.0.255", "255.255.255.254", "0.0.0.0"), std::nullopt, {}},
        {"blank groups as the dialog stores them",
         Board("192.168.  0. 20", "255.255.255.  0", "192.168.  0.  1"),
         kEth0,
         {}},
        {"mask with a hole",
         Board("192.168.0.20", "255.0.255.0", "192.168.0.1"),
         kEth0,
         {"A máscara de sub-rede 255.0.255.0 não é contígua."}},
        {"network address",
         Board("192.168.0.0", "255.255.255.0", "192.168.0.1"),
         kEth0,
         {"O IP 192.168.0.0 é o endereço da própria rede (192.168.0.0/24)."}},
        {"broadcast address",
         Board("172.16.255.255", "255.255.0.0", "172.16.0.1"),
         std::nullopt,
         {"O IP 172.16.255.255 é o endereço de broadcast da própria sub-rede (172.16.0.0/16)."}},
        {"gateway elsewhere",
         Board("192.168.0.20", "255.255.255.0", "192.168.1.1"),
         kEth0,
         {"O gateway 192.168.1.1 está fora da sub-rede do equipamento (192.168.0.0/24)."}},
        {"outside the adapter's subnet",
         Board("192.168.1.20", "255.255.255.0", "192.168.1.1"),
         kEth0,
         {"O IP 192.168.1.20 está fora da sub-rede do adaptador eth0 192.168.0.5/24 em que o equipamento "
          "respondeu."}},
        {"all at once",
         Board("192.168.1.255", "255.255.255.0", "10.0.0.1"),
         kEth0,
         {"O IP 192.168.1.255 é o endereço de broadcast da própria sub-rede (192.168.1.0/24).",
          "O gateway 10.0.0.1 está fora da sub-rede do equipamento (192.168.1.0/24).",
          "O IP 192.168.1.255 está fora da sub-rede do adaptador eth0 192.168.0.5/24 em que o equipamento "
          "respondeu."}},
        {"DHCP gives address, mask and gateway", Board("0.0.0.0", "255.0.255.0", "10.0.0.1", "1"), kEth0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteFindings(c.record, c.adapter), c.findings) << c.name;
}

TEST(ReplyShows, EveryWrittenSettingMustComeBackExceptWhatDhcpGives) {
    const Tparametros written = Board("192.168.0.20", "255.255.255.0", "192.168.0.1");
    const auto expected = WrittenSettings(written);
    ASSERT_EQ(expected.size(), 9u);

    const struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Tparametros&);
        bool shows;
    } cases[] = {
        {"as written", [](Tparametros&) {}, true},
        {"port not taken", [](Tparametros& r) { r.LocPor = "2050"; }, false},
        {"address not taken", [](Tparametros& r) { r.LocIPAdd = "192.168.0.21"; }, false},
        {"remote port not taken", [](Tparametros& r) { r.RemPor = "5001"; }, false},
        {"identity differs, settings taken", [](Tparametros& r) { r.SerialNumber = "99"; }, true},
        // A board on DHCP reports the server's address: only the rest counts.
        {"DHCP on, leased address",
         [](Tparametros& r) {
             // What was written decides which settings count. DHCP was written as "0", so the
             // address still has to match, and the flag itself differs as well.
             r.DHCP = "1";
             r.LocIPAdd = "10.0.0.9";
         },
         false},  // DHCP was written off
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so no change carries over to the next one.
        Tparametros reply = written;
        c.change(reply);
        EXPECT_EQ(ReplyShows(reply, expected), c.shows) << c.name;
    }

    // Here DHCP is written as "1": a leased address, mask and gateway may all differ from the
    // written ones and the reply still passes.
    Tparametros onDhcp = Board("192.168.0.20", "255.255.255.0", "192.168.0.1", "1");
    Tparametros leased = onDhcp;
    leased.LocIPAdd = "10.0.0.9";
    leased.SubNetMas = "255.0.0.0";
    leased.GatIPAdd = "10.0.0.1";
    EXPECT_TRUE(ReplyShows(leased, WrittenSettings(onDhcp)));
    // A setting DHCP does not supply still has to match, so this one change turns the result to
    // false.
    leased.OpeMod = "1";
    EXPECT_FALSE(ReplyShows(leased, WrittenSettings(onDhcp)));
}

TEST(AsReported, AWriteComesBackAsTheRecordItCarries) {
    const Tparametros written = Board("192.168.0.20", "255.255.255.0", "192.168.0.1");
    // Encodes the record to the write datagram and reads that back as a reply, so a field placed
    // or converted differently on the two sides would fail the comparison.
    const Tparametros reported = AsReported(CodificarParametros(written));
    EXPECT_TRUE(ReplyShows(reported, WrittenSettings(written)));
    // Checked directly, since ReplyShows is about settings and accepts a reply whose identity
    // differs, as the serial number case above shows.
    EXPECT_EQ(reported.MACAdd, written.MACAdd);
}

}  // namespace
}  // namespace orvalis::config
