// HOST[:PORT] as the console's --connect and the command line's send read
// it, and [ADDRESS:]PORT as their --listen does.
#include "text/HostPort.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvalis::text {
namespace {

struct Case {
    const char* text;
    const char* host;
    std::optional<std::string> port;
    bool complete;
};

TEST(HostPort, SplitsAtTheLastColon) {
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", std::nullopt, true},
        {"127.0.0.1:2051", "127.0.0.1", "2051", true},
        {"placa.local:80", "placa.local", "80", true},
        {"a:b:7", "a:b", "7", true},
        {"127.0.0.1:", "127.0.0.1", "", false},
        {":2051", "", "2051", false},
        {":", "", "", false},
        {"", "", std::nullopt, false},
        {"host:port", "host", "port", true},  // the port's own rules judge it
    };
    for (const Case& c : cases) {
        const HostPort got = SplitHostPort(c.text);
        EXPECT_EQ(got.host, c.host) << c.text;
        EXPECT_EQ(got.port, c.port) << c.text;
        EXPECT_EQ(got.Complete(), c.complete) << c.text;
    }
}

// [ADDRESS:]PORT as the console's --listen and send --listen read it: a
// lone text is the port.
TEST(HostPort, ListenAtTakesTheLoneTextAsThePort) {
    const Case cases[] = {
        {"3000", "", "3000", false},  {"127.0.0.1:3000", "127.0.0.1", "3000", true},
        {":3000", "", "3000", false}, {"127.0.0.1:", "127.0.0.1", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        const HostPort got = SplitListenAt(c.text);
        EXPECT_EQ(got.host, c.host) << c.text;
        EXPECT_EQ(got.port, c.port) << c.text;
        EXPECT_EQ(got.Complete(), c.complete) << c.text;
    }
}

}  // namespace
}  // namespace orvalis::text
