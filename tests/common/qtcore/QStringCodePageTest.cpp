// The QString boundary of the code page on a field's text (the table itself:
// tests/common/text).

#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "qtcore/QStringCodePage.h"

namespace orvalis::app {
namespace {

TEST(QStringCodePage, FieldTextToBytesAndBack) {
    EXPECT_EQ(ToWindows1252(u"B91B95;ação€"_qs), "B91B95;a\xE7\xE3o\x80");
    EXPECT_EQ(ToWindows1252(u"ł\U0001F600x"_qs), "???x");  // no byte for these: one "?" per UTF-16 unit
    EXPECT_EQ(FromWindows1252("a\xE7\xE3o\x80"), u"ação€"_qs);
    EXPECT_EQ(FromWindows1252(std::string("a\0b", 3)), u"a\0b"_qs);  // a NUL is a character too
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(FromWindows1252(all).size(), 256);
    EXPECT_EQ(ToWindows1252(FromWindows1252(all)), all);
}

}  // namespace
}  // namespace orvalis::app
