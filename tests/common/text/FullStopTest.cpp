// The full stop an error box adds to a message: only after a last character
// that sorts after ".", compared as an unsigned byte.

#include <gtest/gtest.h>

#include <string>

#include "text/FullStop.h"

namespace orvalis::text {
namespace {

TEST(WithFullStop, OnlyAfterCharactersBeyondTheDot) {
    const struct {
        const char* name;
        std::string message;
        std::string shown;
    } rows[] = {
        {"letter", "No address specified", "No address specified."},
        {"digit", "Asynchronous socket error 111", "Asynchronous socket error 111."},
        {"quote sorts before the dot", "on API 'send'", "on API 'send'"},
        {"already a full stop", "done.", "done."},
        {"closing parenthesis sorts before the dot", "(0 to 65535)", "(0 to 65535)"},
        {"a byte above 7F sorts after the dot", "est\xE1", "est\xE1."},
        {"slash is the first after the dot", "a/", "a/."},
        {"hyphen is the last before the dot", "a-", "a-"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithFullStop(row.message), row.shown);
    }
}

}  // namespace
}  // namespace orvalis::text
