#pragma once
// Standard output or standard error of the command line: its UTF-8 text goes
// to Windows' console as UTF-16, and as the bytes it is (through the stream
// buffer it replaces) when the stream is redirected or not on Windows.

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace orvalis::cli {

class ConsoleOutput : public std::streambuf {
public:
    // console: writes UTF-16 text to the console, false on failure; empty
    // when the stream is no console, and then every byte goes to `bytes`.
    ConsoleOutput(std::streambuf* bytes, std::function<bool(std::u16string_view)> console);
    ~ConsoleOutput() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Sends the pending text up to its last whole UTF-8 sequence.
    bool Drain(bool all);

    std::streambuf* bytes_;
    std::function<bool(std::u16string_view)> console_;
    std::string pending_;
};

// UTF-8 as UTF-16; a malformed byte becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);

}  // namespace orvalis::cli
