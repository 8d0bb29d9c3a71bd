// The command line's rules without the network: values, CSV reading, the
// write it builds from a board's record, and its output formats.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include "../../config/settings/Boards.h"
#include "protocol/BoardCsv.h"
#include "orvalis/CsvReader.h"
#include "orvalis/Files.h"
#include "orvalis/FleetCsv.h"
#include "orvalis/AnswerFormats.h"
#include "orvalis/Settings.h"
#include "orvalis/OptionValues.h"
#include "orvalis/Watch.h"

namespace orvalis::cli {
namespace {

using ::testing::HasSubstr;

// --------------------------------------------------------------- values

struct ValueCase {
    // Doubles as the gtest case name through the generator passed to the instantiation, so it has
    // to be unique within the suite and made of letters, digits and underscores.
    const char* name;
    // gtest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would be reported as the raw bytes of the struct instead of its name.
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
    // Takes the label that opens an error message, then the text to convert. The parsers in the
    // table share this signature, so one test body serves them.
    std::string (*parse)(const std::string&, const std::string&);
    const char* text;
    // The normalised text, which can differ from the input: port "02051" comes back as "2051", and
    // a MAC in any accepted spelling comes back in upper case with colons.
    const char* result;  // nullptr: refused
};

class Value : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Value, ConvertsOrNamesOptionAndValue) {
    const ValueCase& c = GetParam();
    if (c.result) {
        EXPECT_EQ(c.parse("option --x", c.text), c.result);
        // Leaves before the refusal half, which would otherwise report an accepted value as a
        // failure.
        return;
    }
    try {
        c.parse("option --x", c.text);
        // Reached only if the parser returned normally. FAIL returns from the test by itself,
        // without throwing, so the handler below does not mistake it for a refusal.
        FAIL() << "accepted " << c.text;
    } catch (const UsageError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith(std::string("option --x: '") + c.text + "' is not "));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Value,
    ::testing::Values(
        ValueCase{"dotted", &ParseDotted, "192.168.0.10", "192.168.0.10"},
        ValueCase{"dotted_leading_zeros", &ParseDotted, "010.001.000.255", nullptr},
        ValueCase{"dotted_group_256", &ParseDotted, "1.2.3.256", nullptr},
        ValueCase{"dotted_three_groups", &ParseDotted, "1.2.3", nullptr},
        ValueCase{"dotted_five_groups", &ParseDotted, "1.2.3.4.5", nullptr},
        ValueCase{"dotted_empty_group", &ParseDotted, "1..3.4", nullptr},
        ValueCase{"dotted_four_digits", &ParseDotted, "1.2.3.0001", nullptr},
        ValueCase{"dotted_sign", &ParseDotted, "1.2.3.+4", nullptr},
        ValueCase{"dotted_blank", &ParseDotted, "1.2.3. 4", nullptr},
        ValueCase{"dotted_hex", &ParseDotted, "1.2.3.0x4", nullptr},
        ValueCase{"mask_24", &ParseNetmask, "255.255.255.0", "255.255.255.0"},
        ValueCase{"mask_1", &ParseNetmask, "128.0.0.0", "128.0.0.0"},
        ValueCase{"mask_32", &ParseNetmask, "255.255.255.255", "255.255.255.255"},
        ValueCase{"mask_20", &ParseNetmask, "255.255.240.0", "255.255.240.0"},
        ValueCase{"mask_zero", &ParseNetmask, "0.0.0.0", nullptr},
        ValueCase{"mask_hole", &ParseNetmask, "255.0.255.0", nullptr},
        ValueCase{"mask_low_bit", &ParseNetmask, "255.255.255.1", nullptr},
        ValueCase{"mask_inverted", &ParseNetmask, "0.0.0.255", nullptr},
        ValueCase{"mask_not_dotted", &ParseNetmask, "24", nullptr}, ValueCase{"port_0", &ParsePort, "0", "0"},
        ValueCase{"port_max", &ParsePort, "65535", "65535"},
        ValueCase{"port_leading_zero", &ParsePort, "02051", "2051"},
        ValueCase{"port_over", &ParsePort, "65536", nullptr}, ValueCase{"port_negative", &ParsePort, "-1", nullptr},
        ValueCase{"port_six_digits", &ParsePort, "000080", nullptr}, ValueCase{"port_empty", &ParsePort, "", nullptr},
        ValueCase{"mac_lower_case", &ParseMac, "00:1a:2b:3c:4d:5e", "00:1A:2B:3C:4D:5E"},
        ValueCase{"mac_five_parts", &ParseMac, "00:1A:2B:3C:4D", nullptr},
        ValueCase{"mac_dashes", &ParseMac, "00-1a-2B-3C-4D-5E", "00:1A:2B:3C:4D:5E"},
        ValueCase{"mac_bare_digits", &ParseMac, "001a2b3c4d5e", "00:1A:2B:3C:4D:5E"},
        ValueCase{"mac_mixed_separators", &ParseMac, "00:1A-2B:3C:4D:5E", nullptr},
        ValueCase{"mac_other_separator", &ParseMac, "00.1A.2B.3C.4D.5E", nullptr},
        ValueCase{"mac_eleven_digits", &ParseMac, "001A2B3C4D5", nullptr},
        ValueCase{"mac_dotted_groups", &ParseMac, "001a.2b3c.4d02", "00:1A:2B:3C:4D:02"},
        ValueCase{"mac_dotted_misplaced", &ParseMac, "001a2.b3c.4d02", nullptr},
        ValueCase{"mac_dotted_not_hex", &ParseMac, "001a.2b3c.4d0g", nullptr},
        ValueCase{"mac_dotted_colons", &ParseMac, "001a:2b3c:4d02", nullptr},
        ValueCase{"mac_bare_not_hex", &ParseMac, "001A2B3C4D5X", nullptr},
        ValueCase{"dhcp_true", &ParseOnOff, "true", "1"}, ValueCase{"dhcp_false", &ParseOnOff, "false", "0"},
        ValueCase{"mac_three_digits", &ParseMac, "00:1A:2B:3C:4D:5E0", nullptr},
        ValueCase{"mac_not_hex", &ParseMac, "00:1A:2B:3C:4D:5G", nullptr},
        ValueCase{"mode_server", &ParseMode, "server", "0"}, ValueCase{"mode_client", &ParseMode, "client", "1"},
        ValueCase{"mode_code", &ParseMode, "1", nullptr}, ValueCase{"dhcp_on", &ParseOnOff, "on", "1"},
        ValueCase{"dhcp_off", &ParseOnOff, "off", "0"}, ValueCase{"dhcp_yes", &ParseOnOff, "yes", nullptr},
        ValueCase{"minutes_99", &ParseMinutes, "99", "99"}, ValueCase{"minutes_100", &ParseMinutes, "100", nullptr},
        ValueCase{"minutes_minus", &ParseMinutes, "-5", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The result counts milliseconds, so "0.25" gives 250 and ".5" gives 500. A wait must be positive,
// which rules out zero in either spelling, and exponents, units and a lone point are refused too.
TEST(Seconds, TakeFractionsAndRefuseTheRest) {
    EXPECT_EQ(ParseSeconds("w", "3").count(), 3000);
    EXPECT_EQ(ParseSeconds("w", "0.25").count(), 250);
    EXPECT_EQ(ParseSeconds("w", ".5").count(), 500);
    for (const char* bad : {"0", "0.0", "-1", "1s", "", ".", "1e3", "1.2.3"})
        EXPECT_THROW(ParseSeconds("w", bad), UsageError) << bad;
    // A count is a plain whole number with limits at both ends: 0 and 1001 are both outside them.
    EXPECT_EQ(ParseCount("n", "3"), 3);
    for (const char* bad : {"0", "-2", "1001", "x"}) EXPECT_THROW(ParseCount("n", bad), UsageError) << bad;
}

// ------------------------------------------------------------------ CSV

struct CsvCase {
    const char* name;
    friend void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }
    const char* text;
    // One entry per record, the header included, each a list of cells with quoting already undone.
    // Blank lines leave no entry here.
    std::vector<CsvRecord> records;
};

class Csv : public ::testing::TestWithParam<CsvCase> {};

// Compares the whole result at once, so an extra record, a missing trailing cell or a wrongly
// split cell fails the case alike.
TEST_P(Csv, Records) { EXPECT_EQ(ReadCsv(GetParam().text), GetParam().records); }

// The separator is taken from the header. With "mac;ip" the row "a;b,c" splits into "a" and "b,c";
// with "mac,ip" the same row gives "a;b" and "c". Separators inside quotes do not count: the
// header "m;a;c",ip holds two semicolons and one comma, yet it is read as comma-separated. A
// trailing separator opens one more empty cell, so "a,,c," has four cells. A line break inside
// quotes stays in the cell unchanged, and a doubled quote becomes one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Csv,
    ::testing::Values(CsvCase{"crlf", "mac,ip\r\na,b\r\n", {{"mac", "ip"}, {"a", "b"}}},
                      CsvCase{"lf_no_final_break", "mac,ip\na,b", {{"mac", "ip"}, {"a", "b"}}},
                      CsvCase{"empty_cells", "a,,c,\n", {{"a", "", "c", ""}}},
                      CsvCase{"quoted_comma_quote_break",
                              "\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
                              {{"x,y", "say \"hi\"", "two\r\nlines"}}},
                      CsvCase{"byte_order_mark", "\xEF\xBB\xBFmac\nm\n", {{"mac"}, {"m"}}},
                      CsvCase{"blank_lines_skipped", "mac\n\nm\n\n", {{"mac"}, {"m"}}},
                      CsvCase{"utf8_kept", "caf\xC3\xA9\n", {{"caf\xC3\xA9"}}},
                      CsvCase{"semicolons", "mac;ip\r\na;b,c\r\n", {{"mac", "ip"}, {"a", "b,c"}}},
                      CsvCase{"semicolon_in_quotes", "mac;ip\n\"a;1\";\"b\"\n", {{"mac", "ip"}, {"a;1", "b"}}},
                      CsvCase{"commas_with_semicolon_cell", "mac,ip\na;b,c\n", {{"mac", "ip"}, {"a;b", "c"}}},
                      CsvCase{
                          "quoted_semicolons_in_a_comma_header", "\"m;a;c\",ip\nx,y\n", {{"m;a;c", "ip"}, {"x", "y"}}},
                      CsvCase{"bom_and_semicolons", "\xEF\xBB\xBFmac;ip\nm;i\n", {{"mac", "ip"}, {"m", "i"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvErrors, NameTheLine) {
    for (const auto& [text, message] :
         std::vector<std::pair<const char*, const char*>>{{"mac\n\"open,\nrest\n", "line 2: a quote is not closed"},
                                                          {"mac\n\"a\"b\n", "line 2: text after a closing quote"}}) {
        try {
            ReadCsv(text);
            // A non-fatal failure, unlike FAIL, so the remaining text is still checked.
            ADD_FAILURE() << "accepted " << text;
        } catch (const UsageError& e) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// ------------------------------------------------------ the write and its checks

config::Tparametros Decoded(const std::string& reply) {
    // The decoder gets only a pointer, with no length, so the reply passed in must be a complete
    // answer datagram. The cast is needed because std::string holds char while the decoder reads
    // unsigned bytes.
    config::Tparametros record;
    config::DecodificarParametros(reinterpret_cast<const std::uint8_t*>(reply.data()), record);
    return record;
}

// Turns the datagram into a string so that it can be compared with the expected writes, embedded
// zero bytes included.
std::string Bytes(const config::ParameterDatagram& d) { return config::AsBytes(d); }

// A write carries the whole record, not only what changes, so even an empty list of changes has
// one exact expected form. These two comparisons are the base on which the next test patches
// single bytes.
TEST(Write, WithoutChangesIsWhatEnviarSendsForTheBoard) {
    using namespace config::testsupport;
    EXPECT_EQ(Bytes(BuildWrite(Decoded(ReplyA()), {})), WriteA());
    EXPECT_EQ(Bytes(BuildWrite(Decoded(ReplyB()), {})), WriteB());
}

// Starts from the unchanged write and patches only the bytes the four settings own, so a change
// that leaked into a neighbouring field would show. Counted from zero, the address is at 29 to 32,
// the inactivity timeout at 49, the mode at 50 and the remote port at 57 and 58.
TEST(Write, ChangesOnlyTheirBytes) {
    using namespace config::testsupport;
    const auto write = Bytes(BuildWrite(
        Decoded(ReplyA()),
        {{Setting::Ip, "10.0.0.7"}, {Setting::RemotePort, "65535"}, {Setting::Mode, "1"}, {Setting::Inactivity, "3"}}));
    std::string expected = WriteA();
    // The explicit length 4 is needed: the text has zero bytes, and without the length the
    // replacement would end after the first byte.
    expected.replace(29, 4, "\x0A\x00\x00\x07", 4);
    expected.replace(57, 2, "\xFF\xFF");
    expected[50] = 1;
    expected[49] = 3;
    EXPECT_EQ(write, expected);
}

// A write can differ from the record for two reasons: the user asked for it, or the value had to
// be altered to fit. Only the second kind is reported, which is why the changes are handed over
// again next to the finished write.
TEST(Write, ReportsWhatTheDialogsRulesAlterBesidesTheChanges) {
    using namespace config::testsupport;
    const auto a = Decoded(ReplyA());
    // ReplyA holds a timeout of 120, which goes out as 12. The port also differs between record
    // and write, but it was asked for and is therefore left out of the list.
    EXPECT_THAT(AlteredByTheDialog(a, BuildWrite(a, {{Setting::Port, "80"}}), {{Setting::Port, "80"}}),
                ::testing::ElementsAre("inactivity timeout 120 -> 12"));
    // A changed timeout is no alteration.
    EXPECT_THAT(AlteredByTheDialog(a, BuildWrite(a, {{Setting::Inactivity, "5"}}), {{Setting::Inactivity, "5"}}),
                ::testing::IsEmpty());
    // With no changes at all, each difference between the record and the write is an alteration,
    // listed one entry per field.
    const auto b = Decoded(ReplyB());
    EXPECT_THAT(
        AlteredByTheDialog(b, BuildWrite(b, {}), {}),
        ::testing::ElementsAre("firmware version 12345 -> 1234", "operation mode 2 -> 255", "data-bits code 1 -> 255"));
}

// This is the test by which a write counts as verified: a later answer must show each wanted
// value. The record is edited one field at a time to show that a partial match is not enough.
TEST(Verification, ComparesTheChangedFields) {
    using namespace config::testsupport;
    auto reply = Decoded(ReplyA());
    const std::vector<Change> changes{{Setting::Ip, "10.0.0.7"}, {Setting::Port, "80"}};
    EXPECT_FALSE(ShowsChanges(reply, changes));
    reply.LocIPAdd = "10.0.0.7";
    EXPECT_FALSE(ShowsChanges(reply, changes)) << "one of two";
    reply.LocPor = "80";
    EXPECT_TRUE(ShowsChanges(reply, changes));
    EXPECT_THAT(Differing(Decoded(ReplyA()), {{Setting::Ip, "192.168.0.10"}, {Setting::Port, "80"}}),
                ::testing::ElementsAre(Change{Setting::Port, "80"}));
    // With DHCP on the board's address is the server's choice.
    auto leased = Decoded(ReplyB());
    // An address that matches neither the record nor the change, as a DHCP server might hand out.
    leased.LocIPAdd = "10.0.0.99";
    EXPECT_TRUE(ShowsChanges(leased, {{Setting::Ip, "10.0.0.8"}, {Setting::Dhcp, "1"}}));
    // Other fields must still match: ReplyB's port is 99, not 1, so the answer does not show the
    // changes.
    EXPECT_FALSE(ShowsChanges(leased, {{Setting::Ip, "10.0.0.8"}, {Setting::Port, "1"}}));
}

TEST(Verification, DescribesTheChangesInTheCommandLinesTerms) {
    using namespace config::testsupport;
    // The entries follow the order of the list of changes, not that of the record, and codes are
    // spelled as the words the options take.
    EXPECT_EQ(Describe(Decoded(ReplyA()), {{Setting::Mode, "1"}, {Setting::Dhcp, "1"}, {Setting::Ip, "1.2.3.4"}}),
              "mode server -> client, dhcp off -> on, ip 192.168.0.10 -> 1.2.3.4");
    EXPECT_EQ(Describe(Decoded(ReplyA()), {}), "none");
}

// --------------------------------------------------------------- output

Answer AnswerOf(const std::string& reply, std::string adapter = "") {
    // The origin starts out empty; in that state the table prints "-" in the adapter column.
    Answer answer{Decoded(reply), {}};
    if (!adapter.empty())
        answer.origin.adapter = config::NetworkAdapter{adapter, 2, 0xC0A80A01, 0xFFFFFF00, true, true};
    return answer;
}

// Column widths come from the longest cell, so the two replies are chosen with texts of different
// lengths. Row 2 also has an operation mode with no name, which is printed as its code, 2.
TEST(Table, AlignsEveryColumnWhateverTheWidths) {
    using namespace config::testsupport;
    auto odd = AnswerOf(ReplyB(), "eth0");
    std::ostringstream out;
    WriteTable(out, {AnswerOf(ReplyA()), odd});
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    // getline takes the line break off and yields nothing after the last one, so the count below
    // is the header plus one line per board.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "00:1A:2B:3C:4D:5E  192.168.0.10  255.255.255.0  192.168.0.1  2051  192.168.0.200:2052  server  off   "
              "1.2.0.3   -");
    EXPECT_EQ(lines[2],
              "0A:0B:0C:0D:0E:0F  10.0.0.7      255.0.0.0      10.0.0.1     99    10.0.0.1:65535      2       on    "
              "1.2.3.4   eth0");
    // Ties the header to the data: the last column starts at the same offset in both lines.
    EXPECT_EQ(lines[0].find("ADAPTER"), lines[2].find("eth0"));
}

TEST(Json, EscapesBoardTextsAndKeepsNumbersNumeric) {
    using namespace config::testsupport;
    auto odd = AnswerOf(ReplyA());
    // Board texts are Windows-1252 bytes. E9 must become C3 A9 and 80 must become E2 82 AC in the
    // UTF-8 output, while the quote, the backslash and the control byte need JSON escapes.
    odd.record.HarID = "a\"b\\c\x01\xE9\x80";  // Windows-1252: é and €
    std::ostringstream out;
    WriteJson(out, {odd, AnswerOf(ReplyB(), "wlan0")});
    QJsonParseError error;
    const QJsonArray boards = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
    // Fatal, because the lines below index into the array.
    ASSERT_EQ(boards.size(), 2);
    EXPECT_EQ(boards[0].toObject()["board_code"].toString(), QString::fromUtf8("a\"b\\c\x01\xC3\xA9\xE2\x82\xAC"));
    // QJsonValue has a single number type, so isDouble tells a number from a quoted text. toInt
    // alone would give 0 for a text without saying why.
    EXPECT_TRUE(boards[0].toObject()["inactivity"].isDouble());
    EXPECT_EQ(boards[0].toObject()["inactivity"].toInt(), 120);
    EXPECT_EQ(boards[0].toObject()["timeout"].toInt(), 120) << "the former key, kept for one release";
    EXPECT_EQ(boards[1].toObject()["mode"].toString(), "2") << "a code without a name";
    EXPECT_EQ(boards[1].toObject()["adapter"].toString(), "wlan0");
    std::ostringstream empty;
    WriteJson(empty, {});
    // No boards still gives a valid document, so a script can parse the output without a special
    // case.
    EXPECT_EQ(empty.str(), "[]\n");
}

// Builds the same two boards twice, once as the device list's state and once as answers, and
// requires byte-identical exports.
TEST(Export, IsTheDeviceListsExport) {
    using namespace config::testsupport;
    config::DeviceState state;
    Discover(state, 1, ReplyA());
    Discover(state, 2, ReplyB());
    const std::vector<Answer> answers{AnswerOf(ReplyA(), "eth0"), AnswerOf(ReplyB())};
    // The origin is keyed by the number the board was discovered under, so 1 belongs to ReplyA
    // here.
    state.Origins[1] = answers[0].origin;
    std::ostringstream out;
    WriteExport(out, answers);
    EXPECT_EQ(out.str(), config::BoardCsv(state));
    // The comparison above would also hold if both exports left the adapter out; this shows that
    // it is really there.
    EXPECT_THAT(out.str(), HasSubstr("eth0"));
}

TEST(Show, OneLinePerKey) {
    using namespace config::testsupport;
    std::ostringstream out;
    WriteShow(out, AnswerOf(ReplyA(), "eth1"));
    std::vector<std::string> keys;
    std::istringstream in(out.str());
    // Cuts at the first colon, so the colons inside a MAC address do not disturb the key.
    for (std::string l; std::getline(in, l);) keys.push_back(l.substr(0, l.find(':')));
    EXPECT_EQ(keys, ShowKeys());
    // The line breaks on both sides pin the whole line, not just a part of it.
    EXPECT_THAT(out.str(), HasSubstr("\nboard_code: 8E8S\n"));
    EXPECT_THAT(out.str(), HasSubstr("\ndate: 07/12/24\n"));
    EXPECT_THAT(out.str(), HasSubstr("\nadapter: eth1\n"));
}

}  // namespace
}  // namespace orvalis::cli

namespace orvalis::cli {
namespace {

// ------------------------------------------------- texts from boards and files

TEST(Shown, EscapesControlsAndKeepsText) {
    // The kept cases matter as much as the escaped ones: C2 A0 is a printable no-break space and
    // stays, while C2 9B is a control character in UTF-8 and becomes \x9B. The length given for
    // the "nul" text keeps its final zero byte, and the C1 text is split in two literals because a
    // hex escape would otherwise swallow the digit 2 after it.
    for (const auto& [text, shown] : std::vector<std::pair<std::string, std::string>>{
             {"plain caf\xC3\xA9 \xE2\x82\xAC", "plain caf\xC3\xA9 \xE2\x82\xAC"},
             {"two\nlines", "two\\nlines"},
             {"cr\rtab\t", "cr\\rtab\\t"},
             {"\x1B[31mred", "\\x1B[31mred"},
             {std::string("nul\0", 4), "nul\\x00"},
             {"del\x7F", "del\\x7F"},
             {"c1 \xC2\x9B"
              "2J",
              "c1 \\x9B2J"},
             {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},
         })
        EXPECT_EQ(Shown(text), shown) << text;
}

TEST(Show, ABoardCodeWithALineFeedStaysOnItsLine) {
    using namespace config::testsupport;
    auto odd = AnswerOf(ReplyA(), "eth1");
    odd.record.HarID = "A\nB\x1B";
    std::ostringstream out;
    WriteShow(out, odd);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // An unescaped line feed in the code would add one line to the output and break the rule of
    // one line per key.
    EXPECT_EQ(lines.size(), ShowKeys().size());
    EXPECT_THAT(out.str(), HasSubstr("\nboard_code: A\\nB\\x1B\n"));
}

// Checks the CSV from both sides: against the JSON of the same boards, cell by cell, and by
// feeding it to the reader that apply uses.
TEST(CsvFormat, HasTheJsonKeysAndValuesAndAppliesBack) {
    using namespace config::testsupport;
    // A timeout the dialog can hold (ReplyA's 120 is beyond its 0-99).
    auto first = AnswerOf(ReplyA(), "eth0");
    first.record.ConTim = "5";
    const std::vector<Answer> answers{first, AnswerOf(ReplyB())};
    std::ostringstream out;
    WriteCsv(out, answers);
    const auto records = ReadCsv(out.str());
    ASSERT_EQ(records.size(), 3u) << out.str();
    EXPECT_NE(out.str().substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";
    EXPECT_EQ(records[0], ShowKeys());
    std::ostringstream json;
    WriteJson(json, answers);
    const QJsonArray boards = QJsonDocument::fromJson(QByteArray::fromStdString(json.str())).array();
    // Each cell is the JSON value as text.
    for (int b = 0; b < 2; ++b)
        for (std::size_t k = 0; k < records[0].size(); ++k) {
            const QJsonValue v = boards[b].toObject()[QString::fromStdString(records[0][k])];
            // Mirrors how a cell is written: booleans as true or false, numbers as whole decimals,
            // texts as they are.
            const std::string expected = v.isBool()     ? (v.toBool() ? "true" : "false")
                                         : v.isDouble() ? std::to_string(v.toInt())
                                                        : v.toString().toStdString();
            EXPECT_EQ(records[b + 1][k], expected) << records[0][k];
        }
    // Makes sure the boolean branch above was really taken; a quoted "true" would have passed as a
    // text.
    EXPECT_TRUE(boards[0].toObject()["dhcp"].isBool());

    // apply reads it: each setting's column, the others passed over (ReplyB's
    // mode code 2 has no name apply takes).
    std::ostringstream one;
    WriteCsv(one, {first});
    QTemporaryDir dir;
    const std::string path = dir.filePath("boards.csv").toStdString();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before ReadBoards opens it.
    std::ofstream(path, std::ios::binary) << one.str();
    const auto wanted = ReadBoards(path);
    ASSERT_EQ(wanted.size(), 1u);
    const config::Tparametros& a = first.record;
    EXPECT_EQ(wanted[0].mac, a.MACAdd);
    std::vector<Setting> settings;
    // Columns that are no setting, such as firmware or serial, must leave no change behind, so the
    // list is compared as a whole and in column order.
    for (const Change& c : wanted[0].changes) settings.push_back(c.setting);
    EXPECT_EQ(settings,
              (std::vector<Setting>{Setting::Ip, Setting::Mask, Setting::Gateway, Setting::Port, Setting::Mode,
                                    Setting::RemoteIp, Setting::RemotePort, Setting::Dhcp, Setting::Inactivity}));
    // An empty difference means that each exported value, read back, equals what the board already
    // has.
    EXPECT_EQ(Differing(a, wanted[0].changes), std::vector<Change>{}) << "the board's own values";
}

// ------------------------------------------------------------ spreadsheets' files

std::string KnownList() { return "mac, ip, mask, gateway, port, mode, remote-ip, remote-port, dhcp, inactivity"; }

// A fleet file as a technician's spreadsheet saves it: what apply reads,
// and the notes it gives about the rest.
TEST(FleetFile, ExcelsAnsiFileAndUnknownColumnsAreReadWithANote) {
    struct Case {
        const char* name;
        std::string text;
        // Turns the note about unknown columns into a refusal. The last case sets it with known
        // columns only and expects neither a note nor an error.
        bool strict;
        std::vector<std::string> notes;  // after the file's path
        std::string ip;                  // the ip change read for the one board, or "" for none
    };
    // A file can earn two notes, the encoding first and the columns second. The export's own
    // address heading counts as known, so the second case gets only the encoding note. In the
    // third case no setting column remains: the board is still listed, with no changes.
    const std::vector<Case> cases = {
        {"Excel on a Portuguese Windows: Windows-1252, semicolons, a notes column",
         "mac;descri\xE7\xE3o;ip;notas\r\n00:1A:2B:00:00:02;Bomba da caldeira;192.168.0.42;trocar em mar\xE7o\r\n",
         false,
         {": not UTF-8; read as Windows-1252 (as Excel saves a CSV)",
          ": unknown columns 'descri\u00e7\u00e3o', 'notas' ignored (the columns are " + KnownList() +
              "; --strict refuses them)"},
         "192.168.0.42"},
        {"the list export's header in Windows-1252",
         "MAC;Endere\xE7o IP\r\n00:1A:2B:00:00:02;10.0.0.9\r\n",
         false,
         {": not UTF-8; read as Windows-1252 (as Excel saves a CSV)"},
         "10.0.0.9"},
        {"UTF-8 with a notes column",
         "\xEF\xBB\xBFmac,notas\n00:1A:2B:00:00:02,trocar em mar\u00e7o\n",
         false,
         {": unknown column 'notas' ignored (the columns are " + KnownList() + "; --strict refuses them)"},
         ""},
        {"UTF-8 with known columns only", "mac,ip\n00:1A:2B:00:00:02,10.0.0.7\n", true, {}, "10.0.0.7"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath("frota.csv").toStdString();
        // The same path is reused for each case; opening the stream empties the file first.
        std::ofstream(path, std::ios::binary) << c.text;
        std::vector<std::string> notes;
        // The callback collects the notes in the order they are given, and that order is part of
        // the comparison.
        const auto boards = ReadBoards(path, {c.strict, [&](const std::string& n) { notes.push_back(n); }});
        std::vector<std::string> expected;
        for (const std::string& n : c.notes) expected.push_back(path + n);
        EXPECT_EQ(notes, expected);
        ASSERT_EQ(boards.size(), 1u);
        EXPECT_EQ(boards[0].mac, "00:1A:2B:00:00:02");
        if (c.ip.empty()) {
            EXPECT_TRUE(boards[0].changes.empty());
        } else {
            EXPECT_EQ(boards[0].changes, (std::vector<Change>{{Setting::Ip, c.ip}}));
        }
    }
}

TEST(FleetFile, StrictRefusesAnUnknownColumnByItsName) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("frota.csv").toStdString();
    std::ofstream(path, std::ios::binary) << "mac;notas\r\n00:1A:2B:00:00:02;x\r\n";
    try {
        // No callback is given for notes, since strict reading is expected to end in the
        // exception.
        ReadBoards(path, {true, {}});
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": unknown column 'notas' (the columns are " + KnownList() + ")");
    }
}

// ------------------------------------------------------------ big inputs

class BigInput : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Removed with its contents when the test object is destroyed, so paths returned by Write stay
    // valid for the whole test body.
    QTemporaryDir dir;
};

// Spreads the row number over the last three bytes of the MAC, so each row up to 2^24 has its own:
// 99999 is 0x01869F and gives 01:86:9F. The timeout is taken modulo 100 to stay within the
// accepted 0 to 99.
std::string Rows(int count) {
    std::string text = "mac;inactivity\n";
    char row[40];
    for (int k = 0; k < count; ++k) {
        std::snprintf(row, sizeof row, "02:00:00:%02X:%02X:%02X;%d\n", (k >> 16) & 255, (k >> 8) & 255, k & 255,
                      k % 100);
        text += row;
    }
    return text;
}

TEST_F(BigInput, AHundredThousandRowsReadInAFewSeconds) {
    const std::string path = Write("many.csv", Rows(100000));
    const auto start = std::chrono::steady_clock::now();
    const auto boards = ReadBoards(path);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(boards.size(), 100000u);
    EXPECT_EQ(boards.back().mac, "02:00:00:01:86:9F") << "row 100001";
    // The limit is there for the growth, not the speed: comparing each MAC with the ones before it
    // would take about five billion comparisons for this file.
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(BigInput, AMacGivenTwiceFarApartIsNamed) {
    // The header is row 1 and the generated boards fill rows 2 to 50001, so the added line is row
    // 50002. Its MAC first appears for number 7, on row 9.
    const std::string path = Write("twice.csv", Rows(50000) + "02:00:00:00:00:07;1\n");
    try {
        ReadBoards(path);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_THAT(e.what(), HasSubstr("row 50002: MAC 02:00:00:00:00:07 is given twice"));
    }
}

TEST_F(BigInput, BeyondTheLimitIsRefusedInOneLine) {
    // Four bytes over the limit, because of the header line.
    const std::string path = Write("huge.csv", "mac\n" + std::string(kMaxInputBytes, 'x'));
    try {
        ReadInput(path);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": more than 16 MiB; refused");
    }
    // A file of exactly the limit is still read in full, which fixes the boundary as inclusive.
    EXPECT_EQ(ReadInput(Write("at-limit.csv", std::string(kMaxInputBytes, 'y'))).size(), kMaxInputBytes);
}

// ---------------------------------------------------------------- watch

// A watch's input: an answer of the search under way, or the search's end
// (no answer).
struct WatchStep {
    std::optional<Answer> answer;
};

struct WatchCase {
    const char* name;
    std::vector<WatchStep> steps;
    std::vector<std::string> events;  // "event MAC adapter [change]", in order
};

// An empty address keeps the one ReplyA reports, so a case only states what differs.
Answer Board(const std::string& adapter = "eth0", const std::string& ip = "") {
    auto a = AnswerOf(config::testsupport::ReplyA(), adapter);
    if (!ip.empty()) a.record.LocIPAdd = ip;
    return a;
}

const WatchStep kEnd{};

// Feeds the steps to one WatchState, whose memory of earlier searches carries over from step to
// step, and writes each event as a line of text.
std::vector<std::string> Played(const std::vector<WatchStep>& steps) {
    WatchState state;
    std::vector<std::string> seen;
    for (const WatchStep& step : steps)
        for (const Event& e : step.answer ? state.Answered(*step.answer) : state.SearchEnded())
            seen.push_back(std::string(EventName(e.kind)) + " " + e.board.record.MACAdd + " " + AdapterName(e.board) +
                           (e.change.empty() ? "" : " " + e.change));
    return seen;
}

// Silence needs two searches in a row without an answer. In "one search missed", the first end
// closes the search the board answered and the second counts one miss; the next answer clears it.
// A third end in a row makes it silent, once, and a later answer counts as a new appearance.
// Boards are told apart by MAC and adapter together, so answers through eth1 do not keep the eth0
// entry alive.
TEST(WatchStateTest, TellsAppearedChangedAndSilent) {
    const std::string a = "appeared 00:1A:2B:3C:4D:5E eth0";
    const std::string silent = "silent 00:1A:2B:3C:4D:5E eth0";
    Answer otherPort = Board();
    otherPort.record.LocPor = "3001";
    Answer otherSerial = Board();
    otherSerial.record.SerialNumber = "77";
    const std::vector<WatchCase> cases{
        {"an answer to every search: one event", {{Board()}, kEnd, {Board()}, kEnd, {Board()}, kEnd}, {a}},
        {"twice in one search (a board that answers twice)", {{Board()}, {Board()}, kEnd}, {a}},
        {"one search missed is no silence", {{Board()}, kEnd, kEnd, {Board()}, kEnd, kEnd, {Board()}}, {a}},
        {"two searches missed: silent once, then appeared again",
         {{Board()}, kEnd, kEnd, kEnd, kEnd, kEnd, {Board()}, kEnd},
         {a, silent, a}},
        {"silent counts searches, not answers of others",
         {{Board()}, kEnd, {Board("eth1")}, kEnd, {Board("eth1")}, kEnd},
         {a, "appeared 00:1A:2B:3C:4D:5E eth1", silent}},
        {"a new IP address",
         {{Board()}, kEnd, {Board("eth0", "10.1.1.1")}, kEnd, {Board("eth0", "10.1.1.1")}},
         {a, "changed 00:1A:2B:3C:4D:5E eth0 ip 192.168.0.10 -> 10.1.1.1"}},
        {"a new port", {{Board()}, {otherPort}}, {a, "changed 00:1A:2B:3C:4D:5E eth0 port 2051 -> 3001"}},
        {"another field is no change", {{Board()}, {otherSerial}, kEnd}, {a}},
        {"the same MAC on two adapters is two boards",
         {{Board()}, {Board("eth1")}},
         {a, "appeared 00:1A:2B:3C:4D:5E eth1"}},
    };
    for (const WatchCase& c : cases) EXPECT_EQ(Played(c.steps), c.events) << c.name;
}

// ---------------------------------------------------------------- fields

TEST(Fields, ChooseTheColumnsOfTheTableAndTheCsv) {
    using namespace config::testsupport;
    const std::vector<Answer> answers{AnswerOf(ReplyA(), "eth0"), AnswerOf(ReplyB())};
    EXPECT_EQ(ParseFields("option --fields", "ip,mac,dhcp"), (std::vector<std::string>{"ip", "mac", "dhcp"}));
    // The names are the output keys, spelled exactly: capitals, the option spelling "remote-ip"
    // and the former "timeout" are refused, as is an empty name between commas.
    for (const char* bad : {"ip,,mac", "IP", "remote-ip", "", "ip,timeout"})
        EXPECT_THROW(ParseFields("option --fields", bad), UsageError) << bad;
    std::ostringstream table, bare, csv;
    // The last argument turns the heading on or off; the columns follow the order asked for. The
    // table writes DHCP as on or off, while the CSV keeps the JSON form, true or false.
    WriteTable(table, answers, {"ip", "dhcp"}, true);
    WriteTable(bare, answers, {"ip", "dhcp"}, false);
    WriteCsv(csv, answers, {"dhcp", "mac"}, false);
    EXPECT_EQ(table.str(), "IP            DHCP\n192.168.0.10  off\n10.0.0.7      on\n");
    EXPECT_EQ(bare.str(), "192.168.0.10  off\n10.0.0.7      on\n");
    EXPECT_EQ(csv.str(), "false,00:1A:2B:3C:4D:5E\ntrue,0A:0B:0C:0D:0E:0F\n");
}

TEST(CsvFormat, IsForScriptsAndTheExportForSpreadsheets) {
    using namespace config::testsupport;
    auto formula = AnswerOf(ReplyA());
    // A spreadsheet would evaluate a cell that starts with "=". The export puts an apostrophe
    // before it, and the script format leaves the text as the board sent it.
    formula.record.HarID = "=1+2";
    std::ostringstream csv, exported;
    WriteCsv(csv, {formula});
    WriteExport(exported, {formula});
    EXPECT_EQ(csv.str().find('\r'), std::string::npos) << "LF";
    EXPECT_THAT(csv.str(), HasSubstr(",=1+2,")) << "unaltered";
    EXPECT_NE(csv.str().substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(exported.str().substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_THAT(exported.str(), HasSubstr(",'=1+2,")) << "the formula guard";
    EXPECT_THAT(exported.str(), ::testing::EndsWith("\r\n"));
}

}  // namespace
}  // namespace orvalis::cli
