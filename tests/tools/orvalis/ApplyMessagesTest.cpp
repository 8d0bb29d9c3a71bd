// apply's file and its messages: a value inside a message is written as show
// writes a board's text and cut with its length when long, a header with a
// NUL byte is named whole, and UTF-16 files (either byte order, with their
// mark) are read as their text.

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "orvalis/CsvReader.h"
#include "orvalis/FleetCsv.h"
#include "orvalis/MessageValue.h"
#include "orvalis/OptionValues.h"

namespace orvalis::cli {
namespace {

using ::testing::HasSubstr;

TEST(MessageValue, ControlBytesEscapedAndALongValueCutWithItsLength) {
    const std::string megabytes(15'000'000, '7');
    struct Case {
        std::string value;
        std::string shown;
    };
    for (const Case& c : {
             Case{"192.168.0.1", "192.168.0.1"},
             Case{std::string("i\0p", 3), "i\\x00p"},
             Case{"a\r\nb\tc\x1B[2J\x7F", "a\\r\\nb\\tc\\x1B[2J\\x7F"},
             Case{"Jo\xC3\xA3o \xC2\x85", "Jo\xC3\xA3o \\x85"},
             Case{megabytes, std::string(60, '7') + "... (15000000 bytes)"},
             Case{std::string(59, 'a') + "\xC3\xA9" + std::string(40, 'b'), std::string(59, 'a') + "... (101 bytes)"},
             Case{std::string(58, 'a') + std::string(30, '\x01'), std::string(58, 'a') + "... (88 bytes)"},
         }) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(MessageValue(c.value), c.shown);
    }
}

class ApplyFile : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        QFile file(dir.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName().toStdString();
    }
    std::string RefusalOf(const std::string& path, const FleetReading& reading = {}) {
        try {
            ReadBoards(path, reading);
        } catch (const UsageError& e) {
            return e.what();
        }
        ADD_FAILURE() << path << " was read";
        return {};
    }
    QTemporaryDir dir;
};

TEST_F(ApplyFile, AHeaderWithANulByteAndAHugeFieldAreNamedShortAndWhole) {
    const std::string nul = Write("nul.csv", std::string("mac,i\0p\n00:1A:2B:00:00:01,10.0.0.1\n", 35));
    // Refused with --strict, named whole; without it, ignored with a note
    // that names it alike.
    EXPECT_THAT(RefusalOf(nul, {.strict = true}), HasSubstr("unknown column 'i\\x00p' (the columns are mac, "));
    std::vector<std::string> notes;
    ReadBoards(nul, {.note = [&](const std::string& note) { notes.push_back(note); }});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_THAT(notes[0], HasSubstr("unknown column 'i\\x00p' ignored"));
    const std::string huge = Write("huge.csv", "mac,ip\n00:1A:2B:00:00:01," + std::string(15 << 20, '9') + "\n");
    const std::string message = RefusalOf(huge);
    EXPECT_THAT(message, HasSubstr("row 2, column ip: '" + std::string(60, '9') + "... (15728640 bytes)' is not"));
    EXPECT_LT(message.size(), 400u);
}

// Text in UTF-16 into its code units, with the mark, in one byte order.
std::string Utf16(const std::u16string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST_F(ApplyFile, UTF16InEitherByteOrderIsReadAsItsText) {
    // As PowerShell 5.1's ">" writes it: the mark, CR LF, semicolons.
    const std::u16string text = u"mac;ip;port\r\n00:1A:2B:00:00:01;10.0.0.1;502\r\n00-1A-2B-00-00-02;10.0.0.2;\r\n";
    const std::vector<Wanted> expected{{"00:1A:2B:00:00:01", {{Setting::Ip, "10.0.0.1"}, {Setting::Port, "502"}}},
                                       {"00:1A:2B:00:00:02", {{Setting::Ip, "10.0.0.2"}}}};
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const auto boards = ReadBoards(Write(little ? "le.csv" : "be.csv", Utf16(text, little)));
        ASSERT_EQ(boards.size(), expected.size());
        for (std::size_t k = 0; k < boards.size(); ++k) {
            EXPECT_EQ(boards[k].mac, expected[k].mac);
            EXPECT_EQ(boards[k].changes, expected[k].changes);
        }
    }
    // Text beyond Latin-1 comes through as UTF-8, a byte left over is refused.
    EXPECT_EQ(CsvTextAsUtf8(Utf16(u"Jo\u00e3o \u2713", true)), "Jo\xC3\xA3o \xE2\x9C\x93");
    EXPECT_EQ(CsvTextAsUtf8("mac\n"), "mac\n");
    EXPECT_THAT(RefusalOf(Write("odd.csv", Utf16(u"mac", true) + "x")), HasSubstr("odd number of bytes"));
}

}  // namespace
}  // namespace orvalis::cli
