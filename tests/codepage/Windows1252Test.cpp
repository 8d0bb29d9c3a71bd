// Both programs' Windows-1252 tables against Qt's own codec (ICU's, present
// on Linux): every byte decoded, every UTF-16 unit encoded.

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Text1252.h"
#include "platform/Text1252.h"

namespace {

// Runs the same tests over two programs' Windows-1252 conversions, each reached through a pair of
// function pointers, and compares them with Qt's codec as the reference. The parameterized fixture
// first makes sure that codec exists, then the tests decode the 256 bytes, take them back, encode
// the UTF-16 units outside the surrogate range and finally check surrogates apart. Results are
// compared as hex text, so a failure shows code points instead of unprintable characters.
struct CodePage {
    const char* name;
    QString (*decode)(const std::string& bytes);
    std::string (*encode)(const QString& text);
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const CodePage& c, std::ostream* os) { *os << c.name; }

// A function pointer needs the exact signature, while a plain call allows conversions; this
// wrapper gives the console's decoder the signature that CodePage asks for.
QString ConsoleDecode(const std::string& bytes) { return orvalis::manager::FromWindows1252(bytes); }

const CodePage kCodePages[] = {
    {"OrvalisConfig", orvalis::config::FromWindows1252, orvalis::config::ToWindows1252},
    {"OrvalisManager", ConsoleDecode, orvalis::manager::ToWindows1252},
};

std::string EveryByte() {
    std::string bytes;
    // Counts in an int, since a char could not reach 256. Each byte's position equals its value,
    // which lets the tests index by byte.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

std::string Hex(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Writes four digits from the highest down: 0x20AC gives 2, 0, A, C at shifts 12, 8, 4 and 0,
    // and a byte such as 0x80 gives "0080".
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
}

class Windows1252 : public ::testing::TestWithParam<CodePage> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing codec is
        // reported once and not as 256 mismatches.
        ASSERT_TRUE(QStringDecoder("windows-1252").isValid()) << "this Qt has no windows-1252 codec to compare with";
    }
};

TEST_P(Windows1252, EveryByteDecodesAsQtDecodesIt) {
    const std::string bytes = EveryByte();
    QStringDecoder qt("windows-1252");
    // The length is passed explicitly because the first byte is zero and would end a C string at
    // once.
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
    // Holds only if no two bytes decode to the same character.
    EXPECT_EQ(GetParam().encode(GetParam().decode(bytes)), bytes);
}

// Qt's encoder writes SUB (1A), or nothing at all (for the characters
// Unicode calls default-ignorable), for a character it has no byte for; ours
// writes "?" there, and the same byte as Qt everywhere else.
TEST_P(Windows1252, EveryUnitEncodesAsQtEncodesItOrAsAQuestionMark) {
    QString units;
    // The counter is wider than 16 bits, or it would wrap after 0xFFFF and the loop would not end.
    for (unsigned u = 0; u <= 0xFFFF; ++u)
        if (!QChar::isSurrogate(u)) units += QChar(char16_t(u));
    const std::string ours = GetParam().encode(units);
    // One byte per unit is what lets ours[i] be compared with units[i] below.
    ASSERT_EQ(static_cast<qsizetype>(ours.size()), units.size());
    QStringEncoder qt("windows-1252");
    int encodable = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QChar c = units[i];
        const QByteArray byQt = qt.encode(QStringView(&c, 1));
        // U+001A is itself encoded as 1A, so that byte counts as a replacement just for other
        // characters.
        const bool none = byQt.size() != 1 || (byQt[0] == '\x1A' && c.unicode() != 0x1A);
        encodable += none ? 0 : 1;
        EXPECT_EQ(Hex(static_cast<unsigned char>(ours[static_cast<std::size_t>(i)])),
                  Hex(static_cast<unsigned char>(none ? '?' : byQt[0])))
            << "U+" << Hex(c.unicode());
    }
    EXPECT_EQ(encodable, 256);  // one character for each byte, and back
}

TEST_P(Windows1252, SurrogatesHaveNoByte) {
    // Six units: a, the pair D83D DE00, b, then a low and a high half in the wrong order so that
    // they form no pair. Each half becomes its own question mark.
    const QString text = QString::fromUtf16(u"a\U0001F600b") + QChar(char16_t(0xDC00)) + QChar(char16_t(0xD800));
    EXPECT_EQ(GetParam().encode(text), "a??b??");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Windows1252, ::testing::ValuesIn(kCodePages),
                         [](const ::testing::TestParamInfo<CodePage>& info) { return info.param.name; });

}  // namespace
