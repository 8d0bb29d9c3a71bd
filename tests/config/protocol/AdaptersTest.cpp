// Which adapters a broadcast goes out on, the address texts, and the list the
// system gives inside the test's namespace.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Adapters.h"
#include "protocol/ReplyOrigin.h"
#include "protocol/UdpEndpoints.h"

namespace orvalis::config {
namespace {

using ::testing::ElementsAreArray;

// Addresses and masks are numbers with the first octet highest: 0xC0A80A01 is 192.168.10.1. The
// three flags are all bool, so two swapped arguments would compile without a word.
NetworkAdapter Nic(std::string name, std::uint32_t index, std::uint32_t address, std::uint32_t mask, bool up = true,
                   bool broadcast = true, bool loopback = false) {
    return {std::move(name), index, address, mask, up, broadcast, loopback};
}

const NetworkAdapter kLo = Nic("lo", 1, 0x7F000001, 0xFF000000, true, false, true);
const NetworkAdapter kEth = Nic("eth0", 2, 0xC0A80A01, 0xFFFFFF00);
const NetworkAdapter kEthSecond = Nic("eth0", 2, 0x0A000001, 0xFF000000);  // a second address on eth0
const NetworkAdapter kWifi = Nic("wlan0", 3, 0xAC140001, 0xFFFF0000);
// Differs from kWifi in the up flag alone, so a case that drops it does so for that reason.
const NetworkAdapter kWifiDown = Nic("wlan0", 3, 0xAC140001, 0xFFFF0000, false);
const NetworkAdapter kVpn = Nic("tun0", 4, 0x0A080001, 0xFFFFFFFF, true, false);  // point-to-point

struct ChoiceCase {
    const char* name;
    std::vector<NetworkAdapter> all;
    std::vector<std::string> chosen;
};

// An empty choice is a valid result, not an error: it comes from an empty list as well as from one
// with only loopback or down adapters.
TEST(BroadcastAdapters, UpAndBroadcastingOncePerInterfaceLoopbackNever) {
    const std::vector<ChoiceCase> cases = {
        {"loopback_alone_leaves_it_to_the_routing", {kLo}, {}},
        {"nothing_at_all", {}, {}},
        {"one_nic", {kLo, kEth}, {"eth0"}},
        {"two_nics_in_system_order", {kWifi, kLo, kEth}, {"wlan0", "eth0"}},
        {"a_down_nic_is_left_out", {kLo, kEth, kWifiDown}, {"eth0"}},
        {"only_down_nics", {kLo, kWifiDown}, {}},
        {"point_to_point_is_left_out", {kLo, kVpn, kEth}, {"eth0"}},
        {"second_address_of_an_interface_is_not_a_second_send", {kEth, kEthSecond, kWifi}, {"eth0", "wlan0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (const auto& a : BroadcastAdapters(c.all)) names.push_back(a.name);
        // ElementsAreArray compares the order too, so the choice must keep the order of the list
        // it was given.
        EXPECT_THAT(names, ElementsAreArray(c.chosen));
    }
    // Names cannot show which of two eth0 entries was kept; the address shows that it is the
    // first.
    EXPECT_EQ(BroadcastAdapters({kEth, kEthSecond}).front().address, kEth.address);
}

// The index decides first. The optional local address only picks among entries that share that
// index, and without it the first such entry is returned.
TEST(FindAdapter, ByIndexThenBySubnetOfTheLocalAddress) {
    const std::vector<NetworkAdapter> all = {kLo, kEth, kEthSecond, kWifi};
    EXPECT_EQ(FindAdapter(all, 3), kWifi);
    EXPECT_EQ(FindAdapter(all, 2), kEth);
    EXPECT_EQ(FindAdapter(all, 2, 0x0A000063), kEthSecond);  // 10.0.0.99 arrived on eth0's 10/8
    EXPECT_EQ(FindAdapter(all, 2, 0xAC140063), kEth);        // no subnet holds it: the first
    EXPECT_EQ(FindAdapter(all, 9), std::nullopt);
}

TEST(AdapterText, NameAddressAndPrefix) {
    EXPECT_EQ(AdapterText(kEth), "eth0 192.168.10.1/24");
    EXPECT_EQ(AdapterText(kVpn), "tun0 10.8.0.1/32");
    // An all-zero mask is a proper prefix of length 0, unlike the mask below, whose one bits are
    // not contiguous.
    EXPECT_EQ(AdapterText(Nic("x", 5, 0x01020304, 0)), "x 1.2.3.4/0");
    EXPECT_EQ(AdapterAddressText(Nic("x", 5, 0x01020304, 0xFF00FF00)), "1.2.3.4");  // no prefix form
}

TEST(InSubnet, MaskDecides) {
    EXPECT_TRUE(InSubnet(0xC0A80A63, kEth));    // 192.168.10.99
    EXPECT_FALSE(InSubnet(0xC0A80B01, kEth));   // 192.168.11.1
    EXPECT_FALSE(InSubnet(0x0A000032, kWifi));  // 10.0.0.50
    // Under the /16 mask only 172.20 is compared, so the last two octets may be anything.
    EXPECT_TRUE(InSubnet(0xAC14FFFE, kWifi));   // 172.20.255.254
}

// The test runs in a private namespace: loopback, up, is all there is.
TEST(ListAdapters, LoopbackOfTheTestsNamespace) {
    const auto all = ListAdapters();
    // Found by its flag, since the name of the loopback interface is up to the system.
    const auto lo = std::find_if(all.begin(), all.end(), [](const auto& a) { return a.loopback; });
    // Must stop the test here: the lines below dereference the iterator.
    ASSERT_NE(lo, all.end());
    EXPECT_EQ(lo->address, 0x7F000001u);
    EXPECT_EQ(lo->mask, 0xFF000000u);
    EXPECT_TRUE(lo->up);
    EXPECT_GT(lo->index, 0u);
    // An index from the live list leads back to the same entry, which is what a reply's interface
    // index relies on.
    EXPECT_EQ(FindAdapter(all, lo->index), *lo);
}

TEST(AdapterDirectory, ReadsTheSystemsListOnceForABurstAndAgainForAnUnknownIndex) {
    int reads = 0;
    std::vector<NetworkAdapter> system = {kLo, kEth};
    // Captures by reference, so an adapter pushed to the list later is visible to the next read
    // but not to what the directory already holds.
    AdapterDirectory directory([&] {
        ++reads;
        return system;
    });
    // Index 0 means no interface is known, so it is answered without reading the list.
    EXPECT_EQ(directory.Find(0, 0), std::nullopt);  // the listener could not tell
    EXPECT_EQ(reads, 0);
    for (int reply = 0; reply < 100; ++reply) EXPECT_EQ(directory.Find(2, 0xC0A80A63), kEth);
    EXPECT_EQ(reads, 1);
    system.push_back(kWifi);  // an adapter that came up since
    // Index 3 is not in the list read earlier, and that miss causes the second read, which finds
    // it.
    EXPECT_EQ(directory.Find(3, 0), kWifi);
    EXPECT_EQ(reads, 2);
    // Still unknown after a fresh read: the miss costs one more read and ends in no adapter.
    EXPECT_EQ(directory.Find(9, 0), std::nullopt);
    EXPECT_EQ(reads, 3);
}

TEST(AdapterDirectory, AReplysOriginIsItsAdapterItsSenderAndTheTimeItCameIn) {
    AdapterDirectory directory([] { return std::vector<NetworkAdapter>{kLo, kEth}; });
    // The two clock readings bracket the call, so the time can be checked without a fixed clock.
    const auto before = std::chrono::system_clock::now();
    const ReplyOrigin known = directory.OriginOf(
        {.sourceAddress = 0xC0A80A14, .sourcePort = 49400, .interfaceIndex = 2, .localAddress = 0});
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(known.adapter, kEth);
    EXPECT_EQ(known.sourceAddress, 0xC0A80A14u);
    EXPECT_EQ(known.sourcePort, 49400);
    EXPECT_GE(known.time, before);
    EXPECT_LE(known.time, after);
    EXPECT_EQ(InterfaceOf(known), 2u);
    // The listener could not tell the interface: the sender is still known.
    const ReplyOrigin unknown = directory.OriginOf({.sourceAddress = 0x0A000032, .sourcePort = 7});
    EXPECT_EQ(unknown.adapter, std::nullopt);
    EXPECT_EQ(unknown.sourceAddress, 0x0A000032u);
    EXPECT_EQ(InterfaceOf(unknown), std::nullopt);
}

}  // namespace
}  // namespace orvalis::config
