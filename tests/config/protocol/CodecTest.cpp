// The parameter datagram codec and the control datagram. Every expected
// datagram is written out byte by byte from the layout:
//
//   0 magic(5)  5 MAC(6)  11 serial(2,LE)  13 date(3)  16 board code(10)
//   26 firmware(2,LE)  28 DHCP  29 local IP(4)  33 zero(2)  35 local port(2,LE)
//   37 gateway(4)  41 zero(2)  43 mask(4)  47 zero(2)  49 timeout  50 mode
//   51 remote IP(4)  55 zero(2)  57 remote port(2,LE)  59 baud  60 parity
//   61 data bits  62 delay  63 zero(2)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/UdpEndpoints.h"
#include "text/IntegerText.h"
#include "../../support/BoardRecord.h"
#include "../../support/ReplyRecord.h"

namespace orvalis::config {
namespace {

using namespace std::string_literals;
using Field = std::string Tparametros::*;

// Bytes at an offset of a datagram.
struct Bytes {
    std::size_t offset;
    std::vector<std::uint8_t> values;
};

// Takes the characters without a terminating zero. A text that contains zeros has to arrive as a
// std::string, because a plain literal would end at its first zero.
std::vector<std::uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }

// Builds a datagram of N bytes from the pieces given, and what no piece covers stays zero. The
// control datagram rows use it with N = 11.
template <std::size_t N>
std::array<std::uint8_t, N> Datagram(std::initializer_list<Bytes> fields) {
    std::array<std::uint8_t, N> d{};
    for (const auto& f : fields) {
        // This check only adds a readable message for a mistyped row. The write itself is stopped
        // by at(), which throws past the end.
        EXPECT_LE(f.offset + f.values.size(), N) << "bad row: bytes past the end";
        for (std::size_t k = 0; k < f.values.size(); ++k) d.at(f.offset + k) = f.values[k];
    }
    return d;
}

// A record built by the shared helper, as the codec's datagram type.
ParameterDatagram AsDatagram(const std::string& record) {
    // Starts zeroed, so a record that is too short leaves zeros at the end instead of undetermined
    // bytes.
    ParameterDatagram d{};
    EXPECT_EQ(record.size(), d.size());
    // The smaller of the two sizes bounds the copy, so a record of the wrong length neither reads
    // nor writes past an end. Converting char to uint8_t keeps the bit pattern, so 0xEE survives
    // where char is signed.
    std::copy_n(record.begin(), std::min(record.size(), d.size()), d.begin());
    return d;
}

// Works on its own copy, so the shared kReply and kWrite stay as they are for the next test.
// Pieces are applied in order, and a later one wins where two overlap.
template <std::size_t N>
std::array<std::uint8_t, N> Patched(std::array<std::uint8_t, N> d, const std::vector<Bytes>& patch) {
    for (const auto& f : patch)
        for (std::size_t k = 0; k < f.values.size(); ++k) d.at(f.offset + k) = f.values[k];
    return d;
}

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& d) {
    std::ostringstream out;
    static const char* digits = "0123456789ABCDEF";
    for (std::size_t k = 0; k < N; ++k) {
        if (k) out << ' ';
        // High half first, then low half: 0xA2 gives index 10, 'A', and index 2, '2'.
        out << digits[d[k] >> 4] << digits[d[k] & 15];
    }
    return out.str();
}

// Compares byte by byte so a failure names the offsets that differ.
template <std::size_t N>
void ExpectBytes(const std::array<std::uint8_t, N>& actual, const std::array<std::uint8_t, N>& expected) {
    // The int casts make a failure print numbers; a uint8_t would be printed as a character.
    for (std::size_t k = 0; k < N; ++k) EXPECT_EQ(int(actual[k]), int(expected[k])) << "at offset " << k;
    // Adds both datagrams in full once, after the single offsets, so a shifted field can be
    // recognised at a glance.
    if (actual != expected) ADD_FAILURE() << "got      " << Hex(actual) << "\nexpected " << Hex(expected);
}

// A board's reply: every field non-trivial, junk in the ten zero bytes (the
// decoder never reads them) and a board code with zeros between letters.
const ParameterDatagram kReply = AsDatagram(orvalis::testsupport::ReplyRecord({
    {5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
    {11, {0xD2, 0x04}},  // 1234
    {13, {7, 12, 200}},
    {16, {'A', 0, 'B', 0, 0, 'C', 0, 0, 0, 0}},
    {26, {0x02, 0x01}},  // 258
    {28, {1}},
    {29, {192, 168, 0, 10}},
    {33, {0xEE, 0xEE}},
    {35, {0x03, 0x08}},  // 2051
    {37, {192, 168, 0, 1}},
    {41, {0xEE, 0xEE}},
    {43, {255, 255, 255, 0}},
    {47, {0xEE, 0xEE}},
    {49, {5}},
    {50, {1}},
    {51, {10, 0, 0, 2}},
    {55, {0xEE, 0xEE}},
    {57, {0x40, 0x9C}},  // 40000
    {59, {6, 2, 0, 250}},
    {63, {0xEE, 0xEE}},
}));

// That reply as the decoder writes it.
Tparametros ReplyTexts() {
    return orvalis::testsupport::BoardRecord({.MACAdd = "00:1A:2B:3C:4D:5E",
                                              .SerialNumber = "1234",
                                              .Date = "07/12/200",
                                              .HarID = "ABC",
                                              .DHCP = "1",
                                              .LocIPAdd = "192.168.0.10",
                                              .LocPor = "2051",
                                              .GatIPAdd = "192.168.0.1",
                                              .SubNetMas = "255.255.255.0",
                                              .ConTim = "5",
                                              .OpeMod = "1",
                                              .RemIPAdd = "10.0.0.2",
                                              .RemPor = "40000",
                                              .SerBauRat = "6",
                                              .SerPar = "2",
                                              .SerDatBit = "0",
                                              .SerIntChaDel = "250",
                                              .FirVer = "258"});
}

// The write datagram of ReplyTexts().
const ParameterDatagram kWrite = AsDatagram(orvalis::testsupport::ReplyRecord(
    {
        {5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {11, {0xD2, 0x04}},
        {13, {7, 12, 200}},
        {16, {'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0}},
        {26, {0x02, 0x01}},
        {28, {1}},
        {29, {192, 168, 0, 10}},
        {35, {0x03, 0x08}},
        {37, {192, 168, 0, 1}},
        {43, {255, 255, 255, 0}},
        {49, {5}},
        {50, {1}},
        {51, {10, 0, 0, 2}},
        {57, {0x40, 0x9C}},
        {59, {6, 2, 0, 250}},
    },
    "KT-XD"));

// Every field holding a text that is none of the decoder's.
Tparametros Stale() {
    Tparametros p;
    // All nineteen text fields are listed by member pointer. A field added to Tparametros has to
    // be added here too, or the tests that start from a stale slot cannot notice that the decoder
    // skips it.
    for (Field f : {&Tparametros::MACAdd, &Tparametros::SerialNumber, &Tparametros::Date, &Tparametros::HarID,
                    &Tparametros::DHCP, &Tparametros::LocIPAdd, &Tparametros::LocPor, &Tparametros::GatIPAdd,
                    &Tparametros::SubNetMas, &Tparametros::ConTim, &Tparametros::OpeMod, &Tparametros::RemIPAdd,
                    &Tparametros::RemPor, &Tparametros::SerBauRat, &Tparametros::SerPar, &Tparametros::SerDatBit,
                    &Tparametros::SerIntChaDel, &Tparametros::FirVer, &Tparametros::Unused})
        p.*f = "stale";
    return p;
}

// Gives each table row its own test name. googletest accepts only letters, digits and underscores
// there and wants the names unique within a table, hence the run-together row names.
template <typename Case>
std::string RowName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Decoding

TEST(ForEachReplyRecord, HandsOverEachWholeRecordWithTheReplyMagicUntilTold) {
    using orvalis::testsupport::ReplyRecord;
    const auto serial = [](int n) { return ReplyRecord({{11, {n, 0}}}); };
    const std::string three = serial(1) + ReplyRecord({{11, {2, 0}}}, "KT-XD") + serial(3) + serial(4);
    // One record more than the receive buffer holds whole.
    const int held = static_cast<int>(kReceiveBufferSize / kParameterDatagramSize);
    std::string overlong;
    std::vector<int> heldSerials;
    for (int n = 1; n <= held + 1; ++n) overlong += serial(n);
    for (int n = 1; n <= held; ++n) heldSerials.push_back(n);
    const struct {
        const char* name;
        std::string datagram;
        int stopAfter;  // records taken before onRecord says stop; 0: never
        std::vector<int> expected;
    } rows[] = {
        {"every record with the magic", three, 0, {1, 3, 4}},
        {"a cut record at the end is left", three + serial(5).substr(0, 64), 0, {1, 3, 4}},
        {"stops when told", three, 2, {1, 3}},
        {"empty", "", 0, {}},
        {"shorter than a record", serial(1).substr(0, 5), 0, {}},
        {"beyond the receive buffer", overlong, 0, heldSerials},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<int> taken;
        ForEachReplyRecord(r.datagram, [&](const std::uint8_t* record) {
            taken.push_back(record[11]);
            return r.stopAfter == 0 || static_cast<int>(taken.size()) < r.stopAfter;
        });
        EXPECT_EQ(taken, r.expected);
    }
}

TEST(DecodificarParametros, ReplacesFieldsOneToEighteenAndLeavesTheNineteenth) {
    // Starting from stale texts shows two things at once: a field the decoder forgot would still
    // read "stale", and the nineteenth has to.
    Tparametros slot = Stale();
    ASSERT_TRUE(DecodificarParametros(kReply.data(), slot));
    Tparametros expected = ReplyTexts();
    expected.Unused = "stale";
    EXPECT_EQ(slot, expected);
}

TEST(DecodificarParametros, IgnoresTheZeroBytes) {
    // Same reply with the ten zero bytes really zero.
    const ParameterDatagram clean = Patched(kReply,
                                            {{33, {0, 0}}, {41, {0, 0}}, {47, {0, 0}}, {55, {0, 0}}, {63, {0, 0}}});
    Tparametros fromClean, fromJunk;
    ASSERT_TRUE(DecodificarParametros(clean.data(), fromClean));
    ASSERT_TRUE(DecodificarParametros(kReply.data(), fromJunk));
    EXPECT_EQ(fromClean, fromJunk);
}

// All five magic bytes have to match exactly, upper case included. On a mismatch the decoder
// returns false before it writes any field, so a caller keeps what the slot held.
TEST(DecodificarParametros, RecordWithoutTheReplyMagicLeavesTheSlotUntouched) {
    const struct {
        const char* name;
        // A std::string, since the "zeros" row is made of five zero bytes, which a char pointer
        // would turn into an empty text.
        std::string magic;
    } rows[] = {
        {"write magic", "KT-XD"}, {"lower case", "kt-xl"},  {"one letter lower case", "KT-Xl"},
        {"other dash", "KT_XL"},  {"zeros", "\0\0\0\0\0"s}, {"shifted", " KT-X"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Everything after the magic stays a valid reply, so only the magic can be the reason for
        // the refusal.
        const ParameterDatagram record = Patched(kReply, {{0, Text(row.magic)}});
        Tparametros slot = Stale();
        EXPECT_FALSE(DecodificarParametros(record.data(), slot));
        EXPECT_EQ(slot, Stale());
    }
}

struct DecodeCase {
    const char* name;
    std::vector<Bytes> bytes;  // put into kReply
    // A pointer to the member under test, which lets one test body serve any field of the record.
    Field field;
    std::string text;
};

// googletest finds this overload through the argument's namespace and prints the row's name
// instead of dumping the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeFieldTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFieldTest, WritesTheFieldsText) {
    const auto& c = GetParam();
    const ParameterDatagram record = Patched(kReply, c.bytes);
    // Fresh for each row, so no text can be carried over from another one.
    Tparametros slot;
    ASSERT_TRUE(DecodificarParametros(record.data(), slot));
    EXPECT_EQ(slot.*c.field, c.text);
    // the other fields are those of kReply
    Tparametros expected = ReplyTexts();
    // Comparing the whole record also catches a decoder that writes the right text but disturbs a
    // neighbouring field.
    expected.*c.field = c.text;
    EXPECT_EQ(slot, expected);
}

// Two-byte values are read low byte first: 0x01 0x02 is 0x0201, so 513, and 0x9F 0x86 is 0x869F,
// so 34463. Numbers are written without padding, except the date's parts and the MAC address,
// which have at least two digits. Board code bytes above 127 pass through unconverted, as
// "\xE9\xFF" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeFieldTest,
    testing::Values(
        DecodeCase{
            "MacUpperCaseHex", {{5, {0xAB, 0xCD, 0xEF, 0x0A, 0x01, 0xFF}}}, &Tparametros::MACAdd, "AB:CD:EF:0A:01:FF"},
        DecodeCase{"MacZeros", {{5, {0, 0, 0, 0, 0, 0}}}, &Tparametros::MACAdd, "00:00:00:00:00:00"},
        DecodeCase{"SerialLowByteFirst", {{11, {0x01, 0x02}}}, &Tparametros::SerialNumber, "513"},
        DecodeCase{"SerialZero", {{11, {0, 0}}}, &Tparametros::SerialNumber, "0"},
        DecodeCase{"SerialLargest", {{11, {0xFF, 0xFF}}}, &Tparametros::SerialNumber, "65535"},
        DecodeCase{"DateTwoDigits", {{13, {1, 2, 3}}}, &Tparametros::Date, "01/02/03"},
        DecodeCase{"DateZeros", {{13, {0, 0, 0}}}, &Tparametros::Date, "00/00/00"},
        DecodeCase{"DateThreeDigits", {{13, {100, 99, 255}}}, &Tparametros::Date, "100/99/255"},
        DecodeCase{
            "BoardCodeZeroBetweenLetters", {{16, {'A', 0, 'B', 0, 0, 0, 0, 0, 0, 0}}}, &Tparametros::HarID, "AB"},
        DecodeCase{"BoardCodeAllZero", {{16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}, &Tparametros::HarID, ""},
        DecodeCase{"BoardCodeLastByteOnly", {{16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 'Z'}}}, &Tparametros::HarID, "Z"},
        DecodeCase{"BoardCodeTenLetters", {{16, Text("0123456789")}}, &Tparametros::HarID, "0123456789"},
        DecodeCase{"BoardCodeEightBit", {{16, {0xE9, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}}}, &Tparametros::HarID, "\xE9\xFF"},
        DecodeCase{"FirmwareLowByteFirst", {{26, {0x34, 0x12}}}, &Tparametros::FirVer, "4660"},
        DecodeCase{"DhcpZero", {{28, {0}}}, &Tparametros::DHCP, "0"},
        DecodeCase{"DhcpByte", {{28, {255}}}, &Tparametros::DHCP, "255"},
        DecodeCase{"LocalIpNoLeadingZeros", {{29, {1, 2, 30, 0}}}, &Tparametros::LocIPAdd, "1.2.30.0"},
        DecodeCase{"LocalPortLargest", {{35, {0xFF, 0xFF}}}, &Tparametros::LocPor, "65535"},
        DecodeCase{"Gateway", {{37, {255, 0, 7, 8}}}, &Tparametros::GatIPAdd, "255.0.7.8"},
        DecodeCase{"Mask", {{43, {255, 255, 0, 0}}}, &Tparametros::SubNetMas, "255.255.0.0"},
        DecodeCase{"Timeout", {{49, {200}}}, &Tparametros::ConTim, "200"},
        DecodeCase{"Mode", {{50, {0}}}, &Tparametros::OpeMod, "0"},
        DecodeCase{"RemoteIp", {{51, {0, 0, 0, 0}}}, &Tparametros::RemIPAdd, "0.0.0.0"},
        DecodeCase{"RemotePortLowByteFirst", {{57, {0x9F, 0x86}}}, &Tparametros::RemPor, "34463"},
        DecodeCase{"Baud", {{59, {0}}}, &Tparametros::SerBauRat, "0"},
        DecodeCase{"Parity", {{60, {4}}}, &Tparametros::SerPar, "4"},
        DecodeCase{"DataBits", {{61, {9}}}, &Tparametros::SerDatBit, "9"},
        DecodeCase{"Delay", {{62, {0}}}, &Tparametros::SerIntChaDel, "0"}),
    RowName<DecodeCase>);

// ---------------------------------------------------------------------------
// Encoding

// Nothing partial escapes: a failing encoding is a ConversionError and no
// datagram.
template <typename Encode>
void ExpectConversionError(Encode encode, const std::string& message) {
    // The callable is a template parameter, so the same check serves both datagram types.
    // Returning normally counts as a failure and shows the bytes produced. Only ConversionError is
    // caught, and another exception type reaches googletest and fails the test there.
    try {
        const auto d = encode();
        ADD_FAILURE() << "encoded to " << Hex(d) << " instead of failing with " << message;
    } catch (const text::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Starts from the decoded texts, so the expected datagram has the write magic, real zeros in the
// unused bytes, and the board code closed up to "ABC" with its zeros at the end.
TEST(CodificarParametros, WritesTheDecodersTextsBackIntoTheLayout) {
    ExpectBytes(CodificarParametros(ReplyTexts()), kWrite);
}

// One field's text on top of ReplyTexts(): the bytes it gives (the rest of
// the datagram stays kWrite), or the message it fails with.
struct EncodeCase {
    const char* name;
    Field field;
    std::string text;
    // Patched over kWrite. An empty list means the text must encode to exactly the bytes kWrite
    // already has, as for a MAC address in lower case.
    std::vector<Bytes> bytes;
    std::string message;  // empty: the text encodes
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

// Row for a text that encodes. It leaves the message empty, and the test takes that as the sign to
// compare bytes.
EncodeCase Gives(const char* name, Field f, std::string text, std::vector<Bytes> bytes) {
    return {name, f, std::move(text), std::move(bytes), {}};
}
// Row for a text that must fail. The message has to be non-empty, or the row would be run as one
// that encodes.
EncodeCase Rejects(const char* name, Field f, std::string text, std::string message) {
    return {name, f, std::move(text), {}, std::move(message)};
}

class EncodeFieldTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeFieldTest, EncodesOrFailsWithItsMessage) {
    const auto& c = GetParam();
    Tparametros slot = ReplyTexts();
    // Only one field departs from a record known to encode, so a failure or a changed byte belongs
    // to that field.
    slot.*c.field = c.text;
    if (c.message.empty())
        ExpectBytes(CodificarParametros(slot), Patched(kWrite, c.bytes));
    else
        ExpectConversionError([&] { return CodificarParametros(slot); }, c.message);
}

using P = Tparametros;
// Numbers too large are cut, not refused: 300 is 0x12C and leaves 0x2C, 44; 999 is 0x3E7 and
// leaves 0xE7, 231; 99999 is 0x1869F and leaves 0x869F, stored as 9F 86. MAC parts are converted
// with a '$' in front, the mark for hex, which therefore shows in their messages. The last part
// takes all the text that remains, so a surplus separator ends up inside it ("4.5"), and a missing
// part is converted as an empty text. Leading blanks pass even in fields that are not trimmed;
// trailing ones do not.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeFieldTest,
    testing::Values(
        // MAC address: six hex parts, each trimmed
        Gives("MacLowerCase", &P::MACAdd, "00:1a:2b:3c:4d:5e", {}),
        Gives("MacPartsWithBlanks", &P::MACAdd, " 00 :1A\t:2B:3C:4D: 5E ", {}),
        Gives("MacThreeDigitPartGivesLowByte", &P::MACAdd, "00:1A2:2B:3C:4D:5E", {{6, {0xA2}}}),
        Gives("MacSingleDigits", &P::MACAdd, "1:2:3:4:5:6", {{5, {1, 2, 3, 4, 5, 6}}}),
        Rejects("MacFourColons", &P::MACAdd, "00:1A:2B:3C:4D", "'$' is not a valid integer value"),
        Rejects("MacSixColons", &P::MACAdd, "00:1A:2B:3C:4D:5E:6F", "'$5E:6F' is not a valid integer value"),
        Rejects("MacEmpty", &P::MACAdd, "", "'$' is not a valid integer value"),
        Rejects("MacBlankInsidePart", &P::MACAdd, "00:1 A:2B:3C:4D:5E", "'$1 A' is not a valid integer value"),
        Rejects("MacNotHex", &P::MACAdd, "00:1A:2B:3C:4D:5G", "'$5G' is not a valid integer value"),
        // serial number: trimmed, low 16 bits
        Gives("Serial1234", &P::SerialNumber, "1234", {{11, {0xD2, 0x04}}}),
        Gives("SerialTrimmed", &P::SerialNumber, "\t1234 ", {{11, {0xD2, 0x04}}}),
        Gives("SerialCutTo16Bits", &P::SerialNumber, "99999", {{11, {0x9F, 0x86}}}),
        Gives("SerialMinusOne", &P::SerialNumber, "-1", {{11, {0xFF, 0xFF}}}),
        Gives("SerialHex", &P::SerialNumber, "$1234", {{11, {0x34, 0x12}}}),
        Rejects("SerialEmpty", &P::SerialNumber, "", "'' is not a valid integer value"),
        // date: parts 1 and 2 trimmed, part 3 as it stands
        Gives("DateTwoDigits", &P::Date, "01/02/03", {{13, {1, 2, 3}}}),
        Gives("DateBlanksInFirstParts", &P::Date, " 1 / 2 /3", {{13, {1, 2, 3}}}),
        Gives("DateLeadingSpacesInThirdPart", &P::Date, "1/2/  3", {{13, {1, 2, 3}}}),
        Gives("DateCutToEightBits", &P::Date, "300/-1/256", {{13, {44, 255, 0}}}),
        Rejects("DateThirdPartNotTrimmed", &P::Date, "01/02/03 ", "'03 ' is not a valid integer value"),
        Rejects("DateOneSlash", &P::Date, "1/2", "'' is not a valid integer value"),
        Rejects("DateThreeSlashes", &P::Date, "1/2/3/4", "'3/4' is not a valid integer value"),
        // board code: copied, at most 10, rest zero
        Gives("BoardCodeTwoLetters", &P::HarID, "AB", {{16, {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0}}}),
        Gives("BoardCodeEmpty", &P::HarID, "", {{16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}),
        Gives("BoardCodeCutToTen", &P::HarID, "ABCDEFGHIJKL", {{16, Text("ABCDEFGHIJ")}}),
        Gives("BoardCodeNotConverted", &P::HarID, " 1 x", {{16, {' ', '1', ' ', 'x', 0, 0, 0, 0, 0, 0}}}),
        Gives("BoardCodeEightBit", &P::HarID, "\xE9t\xFF", {{16, {0xE9, 't', 0xFF, 0, 0, 0, 0, 0, 0, 0}}}),
        // firmware version: as it stands, low 16 bits
        Gives("FirmwareLowByteFirst", &P::FirVer, "4660", {{26, {0x34, 0x12}}}),
        Gives("FirmwareLeadingSpaces", &P::FirVer, "  4660", {{26, {0x34, 0x12}}}),
        Rejects("FirmwareNotTrimmed", &P::FirVer, "4660 ", "'4660 ' is not a valid integer value"),
        // DHCP and mode: as they stand, low 8 bits
        Gives("DhcpMinusOne", &P::DHCP, "-1", {{28, {255}}}), Gives("Dhcp300", &P::DHCP, "300", {{28, {44}}}),
        Rejects("DhcpNotTrimmed", &P::DHCP, "1 ", "'1 ' is not a valid integer value"),
        Gives("ModeMinusOne", &P::OpeMod, "-1", {{50, {255}}}),
        Rejects("ModeNotTrimmed", &P::OpeMod, "0\t", "'0\t' is not a valid integer value"),
        // IP addresses: four parts, each trimmed, low 8 bits
        Gives("LocalIp", &P::LocIPAdd, "1.2.3.4", {{29, {1, 2, 3, 4}}}),
        Gives("LocalIpMaskedBlanks", &P::LocIPAdd, "10 .1  .2  .3  ", {{29, {10, 1, 2, 3}}}),
        Gives("LocalIpGroup999", &P::LocIPAdd, "1.2.999.4", {{29, {1, 2, 231, 4}}}),
        Gives("LocalIpNegativeGroup", &P::LocIPAdd, "-1.0.0.0", {{29, {255, 0, 0, 0}}}),
        Rejects("LocalIpTwoDots", &P::LocIPAdd, "1.2.3", "'' is not a valid integer value"),
        Rejects("LocalIpFourDots", &P::LocIPAdd, "1.2.3.4.5", "'4.5' is not a valid integer value"),
        Rejects("LocalIpBlankInsideGroup", &P::LocIPAdd, "1 2.3.4.5", "'1 2' is not a valid integer value"),
        Gives("Gateway", &P::GatIPAdd, " 9.8 .7.6", {{37, {9, 8, 7, 6}}}),
        Rejects("GatewayEmptyGroup", &P::GatIPAdd, "9..7.6", "'' is not a valid integer value"),
        Gives("Mask", &P::SubNetMas, "255.255.255.128", {{43, {255, 255, 255, 128}}}),
        Rejects("MaskLetter", &P::SubNetMas, "255.255.z.0", "'z' is not a valid integer value"),
        Gives("RemoteIp", &P::RemIPAdd, "172.16.0.300", {{51, {172, 16, 0, 44}}}),
        Rejects("RemoteIpEmpty", &P::RemIPAdd, "", "'' is not a valid integer value"),
        // ports: trimmed, low 16 bits
        Gives("LocalPort", &P::LocPor, " 2051 ", {{35, {0x03, 0x08}}}),
        Gives("LocalPort99999", &P::LocPor, "99999", {{35, {0x9F, 0x86}}}),
        Gives("LocalPortMinusOne", &P::LocPor, "-1", {{35, {0xFF, 0xFF}}}),
        Gives("LocalPort65536", &P::LocPor, "65536", {{35, {0, 0}}}),
        Rejects("LocalPortBlank", &P::LocPor, "     ", "'' is not a valid integer value"),
        Rejects("LocalPortEmpty", &P::LocPor, "", "'' is not a valid integer value"),
        Gives("RemotePort99999", &P::RemPor, "99999", {{57, {0x9F, 0x86}}}),
        Rejects("RemotePortBlank", &P::RemPor, " ", "'' is not a valid integer value"),
        // timeout and delay: trimmed; serial codes: as they stand
        Gives("Timeout300", &P::ConTim, " 300 ", {{49, {44}}}),
        Gives("DelayTrimmed", &P::SerIntChaDel, "7 ", {{62, {7}}}),
        Gives("BaudMinusOne", &P::SerBauRat, "-1", {{59, {255}}}),
        Rejects("BaudNotTrimmed", &P::SerBauRat, "6 ", "'6 ' is not a valid integer value"),
        Gives("Parity", &P::SerPar, "4", {{60, {4}}}),
        Rejects("ParityNotTrimmed", &P::SerPar, "4\r", "'4\r' is not a valid integer value"),
        Gives("DataBitsMinusOne", &P::SerDatBit, "-1", {{61, {255}}}),
        Rejects("DataBitsEmpty", &P::SerDatBit, "", "'' is not a valid integer value"),
        // the nineteenth field is never read
        Gives("NineteenthFieldIgnored", &P::Unused, "not a number", {})),
    RowName<EncodeCase>);

// Several bad fields: the one at the lowest datagram offset gives the message.
struct FirstFailureCase {
    const char* name;
    // The fields to spoil, each with its bad text. In rows with several fields the one at the
    // lowest offset is listed last, so the expected message cannot come from the order of the row.
    std::vector<std::pair<Field, std::string>> texts;
    std::string message;
};

void PrintTo(const FirstFailureCase& c, std::ostream* out) { *out << c.name; }

class FirstFailureTest : public testing::TestWithParam<FirstFailureCase> {};

// Pins the order in which the encoder converts: reordering its steps would still give the same
// datagram for good input but another message when two fields are bad.
TEST_P(FirstFailureTest, MessageIsTheFirstFailingFieldInOffsetOrder) {
    const auto& c = GetParam();
    Tparametros slot = ReplyTexts();
    // Applied on top of valid texts, so the fields named in the row are the only ones that can
    // fail.
    for (const auto& [field, text] : c.texts) slot.*field = text;
    ExpectConversionError([&] { return CodificarParametros(slot); }, c.message);
}

// Within a row each bad text has its own letter, so the message tells which field was converted
// first. With "f" in the firmware version and "h" in DHCP, 'f' must be reported, since the
// firmware version lies at offset 26 and DHCP at 28. Parts inside one field follow the same rule:
// "a/b/c" fails on 'a', and "1.x.y.4" on 'x'.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstFailureTest,
    testing::Values(
        FirstFailureCase{"MacBeforeEverything",
                         {{&P::SerIntChaDel, "d"}, {&P::SerialNumber, "s"}, {&P::MACAdd, "m:1:2:3:4:5"}},
                         "'$m' is not a valid integer value"},
        FirstFailureCase{
            "SerialBeforeDate", {{&P::Date, "d/1/1"}, {&P::SerialNumber, "s"}}, "'s' is not a valid integer value"},
        FirstFailureCase{"DatePartsInOrder", {{&P::Date, "a/b/c"}}, "'a' is not a valid integer value"},
        FirstFailureCase{"DateThirdPartBeforeFirmware",
                         {{&P::FirVer, "f"}, {&P::Date, "1/2/c"}},
                         "'c' is not a valid integer value"},
        FirstFailureCase{"FirmwareBeforeDhcpThoughDeclaredLast",
                         {{&P::DHCP, "h"}, {&P::FirVer, "f"}},
                         "'f' is not a valid integer value"},
        FirstFailureCase{
            "FirmwareBeforeRemotePort", {{&P::RemPor, "r"}, {&P::FirVer, "f"}}, "'f' is not a valid integer value"},
        FirstFailureCase{
            "DhcpBeforeLocalIp", {{&P::LocIPAdd, "a.b.c.d"}, {&P::DHCP, "h"}}, "'h' is not a valid integer value"},
        FirstFailureCase{"IpGroupsInOrder", {{&P::LocIPAdd, "1.x.y.4"}}, "'x' is not a valid integer value"},
        FirstFailureCase{"LocalPortBeforeGateway",
                         {{&P::GatIPAdd, "g.0.0.0"}, {&P::LocPor, "p"}},
                         "'p' is not a valid integer value"},
        FirstFailureCase{"GatewayBeforeMask",
                         {{&P::SubNetMas, "n.0.0.0"}, {&P::GatIPAdd, "g.0.0.0"}},
                         "'g' is not a valid integer value"},
        FirstFailureCase{
            "MaskBeforeTimeout", {{&P::ConTim, "t"}, {&P::SubNetMas, "n.0.0.0"}}, "'n' is not a valid integer value"},
        FirstFailureCase{
            "TimeoutBeforeMode", {{&P::OpeMod, "o"}, {&P::ConTim, "t"}}, "'t' is not a valid integer value"},
        FirstFailureCase{
            "ModeBeforeRemoteIp", {{&P::RemIPAdd, "r.0.0.0"}, {&P::OpeMod, "o"}}, "'o' is not a valid integer value"},
        FirstFailureCase{"RemoteIpBeforeRemotePort",
                         {{&P::RemPor, "p"}, {&P::RemIPAdd, "r.0.0.0"}},
                         "'r' is not a valid integer value"},
        FirstFailureCase{
            "RemotePortBeforeSerialCodes",
            {{&P::SerIntChaDel, "i"}, {&P::SerDatBit, "d"}, {&P::SerPar, "p"}, {&P::SerBauRat, "b"}, {&P::RemPor, "r"}},
            "'r' is not a valid integer value"},
        FirstFailureCase{"SerialCodesInOrder",
                         {{&P::SerIntChaDel, "i"}, {&P::SerDatBit, "d"}, {&P::SerPar, "p"}},
                         "'p' is not a valid integer value"},
        FirstFailureCase{"DataBitsBeforeDelay",
                         {{&P::SerIntChaDel, "i"}, {&P::SerDatBit, "d"}},
                         "'d' is not a valid integer value"}),
    RowName<FirstFailureCase>);

// ---------------------------------------------------------------------------
// Round trip: encoding a decoded reply gives the reply back, except for the
// magic, the ten zero bytes and the board code's zeros, which move to the end.

TEST(CodecRoundTrip, EncodingADecodedReplyGivesTheReplyBack) {
    ParameterDatagram ffReply;
    // Sets each field to its largest value: ports become "65535", the date "255/255/255" and the
    // board code ten bytes of 0xFF, so nothing may be cut or lost on the way through text.
    ffReply.fill(0xFF);
    ffReply = Patched(ffReply, {{0, Text("KT-XL")}});
    // Only the magic and the five zero pairs may differ from the reply; all other bytes have to
    // come back as 255.
    const ParameterDatagram ffWrite = Patched(
        ffReply, {{0, Text("KT-XD")}, {33, {0, 0}}, {41, {0, 0}}, {47, {0, 0}}, {55, {0, 0}}, {63, {0, 0}}});

    // The row of zeros covers the other end, where the board code becomes an empty text and has to
    // be filled up with ten zeros again.
    const struct {
        const char* name;
        ParameterDatagram reply;
        ParameterDatagram write;
    } rows[] = {
        {"board reply", kReply, kWrite},
        {"all bytes 255", ffReply, ffWrite},
        {"all bytes 0", AsDatagram(orvalis::testsupport::ReplyRecord()),
         AsDatagram(orvalis::testsupport::ReplyRecord({}, "KT-XD"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Tparametros slot;
        // Must be fatal: a slot left undecoded has an empty MAC address, and encoding that throws
        // instead of showing what went wrong.
        ASSERT_TRUE(DecodificarParametros(row.reply.data(), slot));
        ExpectBytes(CodificarParametros(slot), row.write);
    }
}

// ---------------------------------------------------------------------------
// Control datagram

struct CommandCase {
    const char* name;
    // Five letters that go in front of the MAC address, passed through the codec's own constants
    // so that the rows also pin down what those contain.
    std::string_view command;
    std::string mac;
    // Eleven bytes, five of command and six of MAC address. Rows that expect a message leave it
    // zeroed, and it is not compared there.
    ControlDatagram datagram;
    std::string message;  // empty: the MAC converts
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class MontarComandoTest : public testing::TestWithParam<CommandCase> {};

// Uses the same split as the encoder's table: an empty message means compare bytes, any other text
// means the call must throw exactly that message.
TEST_P(MontarComandoTest, BuildsCommandAndMacOrFails) {
    const auto& c = GetParam();
    if (c.message.empty())
        ExpectBytes(MontarComando(c.command, c.mac), c.datagram);
    else
        ExpectConversionError([&] { return MontarComando(c.command, c.mac); }, c.message);
}

// The MAC address follows the rules of the parameter datagram: parts are trimmed and cut to their
// low byte, so " 1 :1A2:3:4:5:6\t" gives 01 A2 03 04 05 06. Parts are converted from the left, so
// with both "Q" and "XY" bad the message names '$Q'. The expected command bytes are spelled out as
// letters, "DEFAU" being the five sent for kCommandDefault, so a changed constant fails here.
INSTANTIATE_TEST_SUITE_P(
    Table, MontarComandoTest,
    testing::Values(
        CommandCase{"Reset",
                    kCommandReset,
                    "00:1A:2B:3C:4D:5E",
                    Datagram<11>({{0, Text("RESET")}, {5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}}),
                    {}},
        CommandCase{"DefaultLowerCaseMac",
                    kCommandDefault,
                    "aa:bb:cc:dd:ee:ff",
                    Datagram<11>({{0, Text("DEFAU")}, {5, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}}),
                    {}},
        CommandCase{"MacPartsTrimmedAndCut",
                    kCommandReset,
                    " 1 :1A2:3:4:5:6\t",
                    Datagram<11>({{0, Text("RESET")}, {5, {0x01, 0xA2, 0x03, 0x04, 0x05, 0x06}}}),
                    {}},
        CommandCase{"MacFourColons", kCommandReset, "00:1A:2B:3C:4D", {}, "'$' is not a valid integer value"},
        CommandCase{"MacEmpty", kCommandDefault, "", {}, "'$' is not a valid integer value"},
        CommandCase{"MacNotHex", kCommandReset, "00:1A:2B:3C:4D:XY", {}, "'$XY' is not a valid integer value"},
        CommandCase{"MacFirstBadPartWins", kCommandReset, "00:Q:2B:3C:4D:XY", {}, "'$Q' is not a valid integer value"}),
    RowName<CommandCase>);

}  // namespace
}  // namespace orvalis::config
