// The code page's table against Qt's own codec (ICU's, present on Linux):
// every byte decoded, every UTF-16 unit encoded, through each way the
// programs reach the table: the table itself, the QString boundary of the
// widgets (qtcore/QStringCodePage.h) and the UTF-8 of the CSV and the command line.

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "qtcore/QStringCodePage.h"
#include "text/Windows1252.h"

namespace {

using namespace orvalis;

struct Path {
    const char* name;
    QString (*decode)(const std::string& bytes);
    std::string (*encode)(const QString& text);
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

QString TableDecode(const std::string& bytes) {
    QString text;
    for (const char b : bytes) text += QChar(text::Character1252(static_cast<unsigned char>(b)));
    return text;
}
std::string TableEncode(const QString& text) {
    std::string bytes;
    for (const QChar c : text) bytes += text::Byte1252(c.unicode());
    return bytes;
}
QString BoundaryDecode(const std::string& bytes) { return app::FromWindows1252(bytes); }
QString Utf8Decode(const std::string& bytes) { return QString::fromUtf8(text::Utf8From1252(bytes)); }

// Both ways; the UTF-8 of the CSV and the command line goes one way only.
const Path kPaths[] = {
    {"Table", TableDecode, TableEncode},
    {"QStringBoundary", BoundaryDecode, app::ToWindows1252},
};
const Path kDecodingPaths[] = {
    kPaths[0],
    kPaths[1],
    {"Utf8", Utf8Decode, nullptr},
};

std::string EveryByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

std::string Hex(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
}

class Windows1252 : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QStringDecoder("windows-1252").isValid()) << "this Qt has no windows-1252 codec to compare with";
    }
};
class Windows1252Decoding : public Windows1252 {};

TEST_P(Windows1252Decoding, EveryByteDecodesAsQtDecodesIt) {
    const std::string bytes = EveryByte();
    QStringDecoder qt("windows-1252");
    const QString expected = qt.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    ASSERT_FALSE(qt.hasError());
    const QString ours = GetParam().decode(bytes);
    ASSERT_EQ(ours.size(), 256);
    ASSERT_EQ(expected.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Hex(ours[b].unicode()), Hex(expected[b].unicode())) << "byte " << Hex(static_cast<unsigned>(b));
}

TEST_P(Windows1252, EveryByteComesBackFromItsCharacter) {
    const std::string bytes = EveryByte();
    EXPECT_EQ(GetParam().encode(GetParam().decode(bytes)), bytes);
}

// Qt's encoder writes SUB (1A), or nothing at all (for the characters
// Unicode calls default-ignorable), for a character it has no byte for; ours
// writes "?" there, and the same byte as Qt everywhere else.
TEST_P(Windows1252, EveryUnitEncodesAsQtEncodesItOrAsAQuestionMark) {
    QString units;
    for (unsigned u = 0; u <= 0xFFFF; ++u)
        if (!QChar::isSurrogate(u)) units += QChar(char16_t(u));
    const std::string ours = GetParam().encode(units);
    ASSERT_EQ(static_cast<qsizetype>(ours.size()), units.size());
    QStringEncoder qt("windows-1252");
    int encodable = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QChar c = units[i];
        const QByteArray byQt = qt.encode(QStringView(&c, 1));
        const bool none = byQt.size() != 1 || (byQt[0] == '\x1A' && c.unicode() != 0x1A);
        encodable += none ? 0 : 1;
        EXPECT_EQ(Hex(static_cast<unsigned char>(ours[static_cast<std::size_t>(i)])),
                  Hex(static_cast<unsigned char>(none ? '?' : byQt[0])))
            << "U+" << Hex(c.unicode());
    }
    EXPECT_EQ(encodable, 256);  // one character for each byte, and back
}

TEST_P(Windows1252, SurrogatesHaveNoByte) {
    const QString text = QString::fromUtf16(u"a\U0001F600b") + QChar(char16_t(0xDC00)) + QChar(char16_t(0xD800));
    EXPECT_EQ(GetParam().encode(text), "a??b??");
}

std::string PathName(const ::testing::TestParamInfo<Path>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryPath, Windows1252Decoding, ::testing::ValuesIn(kDecodingPaths), PathName);
INSTANTIATE_TEST_SUITE_P(BothWays, Windows1252, ::testing::ValuesIn(kPaths), PathName);

}  // namespace
