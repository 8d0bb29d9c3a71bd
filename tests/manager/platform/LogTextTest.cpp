// The Windows-1252 text of the log view: every byte as it shows.
#include "platform/LogText.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalis::manager {
namespace {

// Checks how raw log bytes are turned into the text shown, one row of bytes and expected text per
// test. GoogleTest runs the single test body for each row and takes both its name and its failure
// output from the row's name.
struct RenderRow {
    const char* name;
    std::string bytes;
    QString shown;
};

// GoogleTest finds this by argument lookup; without it a failing row would be printed as a dump of
// the struct's bytes.
void PrintTo(const RenderRow& row, std::ostream* os) { *os << row.name; }

class LogText : public ::testing::TestWithParam<RenderRow> {};

// The fixture's name hides the function's here, so the call has to name the namespace.
TEST_P(LogText, ShowsEveryByte) { EXPECT_EQ(manager::LogText(GetParam().bytes), GetParam().shown); }

// The NUL row passes its length because a plain literal would end at the NUL. In "\r\r\n" only the
// last CR pairs with the LF, so the first is shown. Row names become test names and must stay
// unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Rows, LogText,
    ::testing::Values(RenderRow{"plain", "[Info] Lookup...", u"[Info] Lookup..."_qs},
                      RenderRow{"crlf_is_a_line_break", "[Txd] B91B95;E;1S;L;\r\n", u"[Txd] B91B95;E;1S;L;\n"_qs},
                      RenderRow{"lone_lf_is_a_line_break", "a\nb", u"a\nb"_qs},
                      RenderRow{"lone_cr_shown", "a\rb", u"a\u240Db"_qs},
                      RenderRow{"nul_shown", std::string("a\0b", 3), u"a\u2400b"_qs},
                      RenderRow{"controls_and_del_shown", "\x01\t\x1B\x7F", u"\u2401\u2409\u241B\u2421"_qs},
                      RenderRow{"cr_cr_lf", "\r\r\n", u"\u240D\n"_qs},
                      RenderRow{"windows_1252_high_half", "\x80\x8A\x9F\xA0\xE3\xE7\xFF",
                                u"\u20AC\u0160\u0178\u00A0\u00E3\u00E7\u00FF"_qs},
                      RenderRow{"undefined_bytes_shown", "\x81\x8D\x8F\x90\x9D", u"<81><8D><8F><90><9D>"_qs},
                      RenderRow{"portuguese_entry", "[Info] Conex\xE3o n\xE3o est\xE1 estabelecida...",
                                u"[Info] Conexão não está estabelecida..."_qs}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::manager
