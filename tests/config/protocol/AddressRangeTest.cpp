// What a search by address covers, from the text the operator types.

#include <gtest/gtest.h>

#include "protocol/AddressRange.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {
namespace {

struct Case {
    const char* text;
    RangeProblem problem;
    const char* canonical;  // Text() of the one range
    std::uint64_t count;    // addresses covered (TooMany: asked for)
    std::size_t hosts;      // unicast targets
    const char* firstHost;
    const char* lastHost;
    const char* broadcast;  // "" for none
};

const Case kCases[] = {
    {"10.1.0.23", RangeProblem::None, "10.1.0.23", 1, 1, "10.1.0.23", "10.1.0.23", ""},
    {"10.1.0.23/32", RangeProblem::None, "10.1.0.23/32", 1, 1, "10.1.0.23", "10.1.0.23", ""},
    {"10.1.0.22/31", RangeProblem::None, "10.1.0.22/31", 2, 2, "10.1.0.22", "10.1.0.23", ""},
    {"10.1.0.20/30", RangeProblem::None, "10.1.0.20/30", 4, 2, "10.1.0.21", "10.1.0.22", "10.1.0.23"},
    {"10.1.0.128/25", RangeProblem::None, "10.1.0.128/25", 128, 126, "10.1.0.129", "10.1.0.254", "10.1.0.255"},
    {"10.1.0.0/24", RangeProblem::None, "10.1.0.0/24", 256, 254, "10.1.0.1", "10.1.0.254", "10.1.0.255"},
    // the mask decides the broadcast address, never a /24 taken for granted
    {"10.1.16.0/20", RangeProblem::None, "10.1.16.0/20", 4096, 4094, "10.1.16.1", "10.1.31.254", "10.1.31.255"},
    {"10.1.0.0/19", RangeProblem::TooMany, "", 8192, 0, "", "", ""},
    {"10.0.0.0/8", RangeProblem::TooMany, "", 16777216, 0, "", "", ""},
    {"10.1.0.10-10.1.0.60", RangeProblem::None, "10.1.0.10-10.1.0.60", 51, 51, "10.1.0.10", "10.1.0.60", ""},
    {"10.1.0.60-10.1.0.10", RangeProblem::Backwards, "", 0, 0, "", "", ""},
    {"10.1.0.250-10.1.1.5", RangeProblem::None, "10.1.0.250-10.1.1.5", 12, 12, "10.1.0.250", "10.1.1.5", ""},
    {"10.1.0.0-10.1.16.0", RangeProblem::TooMany, "", 4097, 0, "", "", ""},
    {"  10.1.0.10 - 10.1.0.12\t", RangeProblem::None, "10.1.0.10-10.1.0.12", 3, 3, "10.1.0.10", "10.1.0.12", ""},
    {" 10.1.0.0 / 24 ", RangeProblem::None, "10.1.0.0/24", 256, 254, "10.1.0.1", "10.1.0.254", "10.1.0.255"},
    {"", RangeProblem::Empty, "", 0, 0, "", "", ""},
    {"   ", RangeProblem::Empty, "", 0, 0, "", "", ""},
    {"10.1. 0.23", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    // the host part set: the subnet it is in
    {"10.1.0.23/24", RangeProblem::None, "10.1.0.0/24", 256, 254, "10.1.0.1", "10.1.0.254", "10.1.0.255"},
    {"10.1.0.23/33", RangeProblem::BadPrefix, "", 0, 0, "", "", ""},
    {"10.1.0.0/", RangeProblem::BadPrefix, "", 0, 0, "", "", ""},
    {"10.1.0.0/2x", RangeProblem::BadPrefix, "", 0, 0, "", "", ""},
    // a subnet's broadcast address typed as an address goes as it is typed
    {"10.1.0.255", RangeProblem::None, "10.1.0.255", 1, 1, "10.1.0.255", "10.1.0.255", ""},
    {"255.255.255.255", RangeProblem::Broadcast, "", 0, 0, "", "", ""},
    {"0.0.0.0", RangeProblem::Unusable, "", 0, 0, "", "", ""},
    {"224.0.0.1", RangeProblem::Unusable, "", 0, 0, "", "", ""},
    {"223.255.255.250-224.0.0.3", RangeProblem::Unusable, "", 0, 0, "", "", ""},
    {"10.1.0.256", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    {"10.1.0", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    {"10.1.0.23.4", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    {"10.1.0.1000", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    {"placa-1", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
    {"10.1.0.10-", RangeProblem::NotAnAddress, "", 0, 0, "", "", ""},
};

TEST(AddressRange, EachFormOfAddressRangeAndSubnet) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const RangeParse p = ParseAddressRange(c.text);
        ASSERT_EQ(p.problem, c.problem);
        if (c.problem == RangeProblem::TooMany) {
            EXPECT_EQ(p.count, c.count);
        }
        if (c.problem != RangeProblem::None) {
            EXPECT_TRUE(p.ranges.empty());
            continue;
        }
        ASSERT_EQ(p.ranges.size(), 1u);
        const AddressRange& s = p.ranges.front();
        EXPECT_EQ(s.Text(), c.canonical);
        EXPECT_EQ(s.Count(), c.count);
        const auto hosts = s.Hosts();
        ASSERT_EQ(hosts.size(), c.hosts);
        EXPECT_EQ(text::Ipv4Text(hosts.front()), c.firstHost);
        EXPECT_EQ(text::Ipv4Text(hosts.back()), c.lastHost);
        const auto b = s.DirectedBroadcast();
        EXPECT_EQ(b ? text::Ipv4Text(*b) : std::string(), c.broadcast);
    }
}

TEST(AddressRange, HostPartSetIsNoted) {
    EXPECT_TRUE(ParseAddressRange("10.1.0.23/24").ranges.at(0).hostPartSet);
    EXPECT_FALSE(ParseAddressRange("10.1.0.0/24").ranges.at(0).hostPartSet);
    EXPECT_FALSE(ParseAddressRange("10.1.0.23").ranges.at(0).hostPartSet);
}

TEST(AddressRange, TheProblemNamesThePartAtFault) {
    EXPECT_EQ(ParseAddressRange("10.1.0.10-10.1.0.6x").part, "10.1.0.6x");
    EXPECT_EQ(ParseAddressRange("10.1.0.0/40").part, "40");
    EXPECT_EQ(ParseAddressRange(" 10.1.0.60-10.1.0.10 ").part, "10.1.0.60-10.1.0.10");
}

TEST(AddressRange, SeveralTogetherKeepToTheLimit) {
    const RangeParse fit = ParseAddressRanges({"10.1.0.0/21", "10.2.0.0/21"});
    ASSERT_TRUE(fit.Ok());
    EXPECT_EQ(fit.ranges.size(), 2u);
    const RangeParse over = ParseAddressRanges({"10.1.0.0/21", "10.2.0.0/21", "10.3.0.7"});
    EXPECT_EQ(over.problem, RangeProblem::TooMany);
    EXPECT_EQ(over.count, 4097u);
}

TEST(AddressRange, OneTextHoldsSeveralSeparatedByCommaOrSemicolon) {
    const RangeParse p = ParseAddressRanges({"10.1.0.1, 10.1.0.5-10.1.0.6;10.1.0.8/30;"});
    ASSERT_TRUE(p.Ok());
    std::vector<std::string> texts;
    for (const auto& s : p.ranges) texts.push_back(s.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"10.1.0.1", "10.1.0.5-10.1.0.6", "10.1.0.8/30"}));
    // a host named twice is asked once
    std::vector<std::string> hosts;
    for (auto a : SearchHosts(ParseAddressRanges({"10.1.0.9", "10.1.0.8/30"}).ranges))
        hosts.push_back(text::Ipv4Text(a));
    EXPECT_EQ(hosts, (std::vector<std::string>{"10.1.0.9", "10.1.0.10"}));
    EXPECT_EQ(ParseAddressRanges({" , "}).problem, RangeProblem::Empty);
    EXPECT_EQ(ParseAddressRanges({"10.1.0.1,10.1.0.x"}).problem, RangeProblem::NotAnAddress);
}

}  // namespace
}  // namespace orvalis::config
