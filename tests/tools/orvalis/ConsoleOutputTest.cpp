// The command line's standard streams: UTF-8 text reaches a console as whole
// UTF-16 characters, however the writes cut it, and redirected output keeps
// its bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "orvalis/ConsoleOutput.h"
#include "orvalis/Files.h"

namespace orvalis::cli {
namespace {

struct Cut {
    const char* name;
    // Each piece is written by its own <<, so a cut can fall between the bytes of one character.
    std::vector<std::string> writes;
    std::u16string shown;
};

TEST(ConsoleOutput, SendsWholeCharactersToTheConsole) {
    // The four-byte sign is the hardest case: F0 9F 98 80 is cut in the middle, and its character
    // needs two UTF-16 units, D83D and DE00, which have to arrive together.
    const std::vector<Cut> cuts = {
        {"whole line", {"Endereço\n"}, u"Endereço\n"},
        {"inside ç", {"Endere\xC3", "\xA7o\n"}, u"Endereço\n"},
        {"three-byte sign cut twice", {"\xE2", "\x82", "\xAC 5\n"}, u"€ 5\n"},
        {"four-byte sign", {"a\xF0\x9F", "\x98\x80\n"}, u"a\U0001F600\n"},
        {"no line end, flushed", {"ação"}, u"ação"},
        {"two lines", {"Máscara: 255\nPorta: 1\n"}, u"Máscara: 255\nPorta: 1\n"},
    };
    for (const Cut& cut : cuts) {
        std::stringbuf bytes;
        std::u16string shown;
        int calls = 0;
        {
            // The buffer lives in an inner scope, so its destructor has run as well before the
            // totals are compared.
            ConsoleOutput buffer(&bytes, [&](std::u16string_view text) {
                ++calls;
                // Never half a character: no lone surrogate and no U+FFFD.
                EXPECT_EQ(text.find(u'\uFFFD'), std::u16string_view::npos) << cut.name;
                if (!text.empty()) {
                    // A high surrogate at the end would mean that its other half was left for the
                    // next call.
                    EXPECT_FALSE(text.back() >= 0xD800 && text.back() < 0xDC00) << cut.name;
                }
                shown += text;
                return true;
            });
            std::ostream out(&buffer);
            for (const std::string& w : cut.writes) out << w;
            out.flush();
            EXPECT_TRUE(out.good()) << cut.name;
        }
        EXPECT_EQ(shown, cut.shown) << cut.name;
        EXPECT_GE(calls, 1) << cut.name;
        // With a console function in place, nothing may reach the wrapped buffer.
        EXPECT_EQ(bytes.str(), "") << cut.name;
    }
}

TEST(ConsoleOutput, RedirectedOutputKeepsItsBytes) {
    std::stringbuf bytes;
    {
        // An empty function stands for redirected output: the bytes go to the wrapped buffer, even
        // those of a character cut in two.
        ConsoleOutput buffer(&bytes, {});
        std::ostream out(&buffer);
        out << "Endere\xC3"
            << "\xA7o\n"
            << 42 << std::flush;
    }
    EXPECT_EQ(bytes.str(), "Endereço\n42");
}

TEST(ConsoleOutput, AConsoleThatFailsFailsTheStream) {
    std::stringbuf bytes;
    ConsoleOutput buffer(&bytes, [](std::u16string_view) { return false; });
    std::ostream out(&buffer);
    // The function's false has to come back through the buffer, so that the stream leaves its good
    // state.
    out << "linha\n" << std::flush;
    EXPECT_FALSE(out.good());
}

TEST(FilePath, OpensAFileWhoseNameHasAccents) {
    const std::string folder = ::testing::TempDir() + "Configuração de Campo";
    std::filesystem::create_directories(FilePath(folder));
    const std::string name = folder + "/frota João.csv";
    {
        // The inner scope closes the file, so its content is written out before it is read back.
        std::ofstream file(FilePath(name), std::ios::binary);
        file << "mac\n";
    }
    std::ifstream back(FilePath(name), std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(back, line)) << name;
    EXPECT_EQ(line, "mac");
    std::filesystem::remove_all(FilePath(folder));
}

}  // namespace
}  // namespace orvalis::cli
