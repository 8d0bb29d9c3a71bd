#include "orvalis/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "orvalis/CommandTable.h"
#include "orvalis/ConsoleOutput.h"
#include "orvalis/OptionValues.h"
#include "system/BrokenPipe.h"
#include "system/Console.h"

namespace orvalis::cli {

namespace {

// The size is checked after every block, so an endless input is stopped soon after the limit;
// exactly 16 MiB still passes.
std::string ReadAll(std::istream& in, const std::string& name) {
    std::string text;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        // The last block is usually short and sets the stream's fail state, yet gcount still tells
        // how many bytes came, so they are added before the loop tests the stream.
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxInputBytes)
            throw UsageError(name + ": more than " + std::to_string(kMaxInputBytes >> 20) + " MiB; refused");
    }
    // Only bad() means a read error here; fail() is also set by an ordinary end of input.
    if (in.bad()) throw UsageError("cannot read " + name + ": " + std::strerror(errno));
    return text;
}

// Standard output through C's stdout, keeping the system's error of the
// first write that failed (later calls may change errno before it is told).
class StandardOutput : public std::streambuf {
public:
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        // Called with eof there is no character to write, so this only flushes; 0 is returned as a
        // value other than eof.
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // After one failure nothing more is written, which also keeps the first error from being
        // replaced.
        if (Failed()) return 0;
        errno = 0;
        const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), stdout);
        if (written < static_cast<std::size_t>(n)) Fail();
        return static_cast<std::streamsize>(written);
    }
    int sync() override {
        if (Failed()) return -1;
        errno = 0;
        if (std::fflush(stdout) != 0) Fail();
        return Failed() ? -1 : 0;
    }

private:
    // EIO stands in when the system set no errno, because an error_ of 0 would read as success.
    void Fail() { error_ = errno ? errno : EIO; }
    int error_ = 0;
};

// What reaches Windows' console as UTF-16 (nothing when `which` is no console).
std::function<bool(std::u16string_view)> ConsoleOf(system::StandardStream which) {
    if (!system::IsUtf16Console(which)) return {};
    return [which](std::u16string_view text) { return system::WriteUtf16Console(which, text); };
}

}  // namespace

std::filesystem::path FilePath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadInput(const std::string& path) {
    if (path == "-") return ReadAll(std::cin, "standard input");
    std::ifstream file(FilePath(path), std::ios::binary);
    if (!file) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    return ReadAll(file, path);
}

int RunOnStandardStreams(const QStringList& arguments) {
    system::ReportBrokenPipes();
    system::WriteStandardStreamsAsBytes();
    StandardOutput buffer;
    ConsoleOutput outText(&buffer, ConsoleOf(system::StandardStream::Output));
    ConsoleOutput errText(std::cerr.rdbuf(), ConsoleOf(system::StandardStream::Error));
    std::ostream out(&outText);
    std::ostream err(&errText);
    err.tie(&out);  // a note comes after the data before it
    const int status = Run(arguments, out, err);
    out.flush();
    err.tie(nullptr);
    // A watch whose reader has gone ends as a success; a full disk does not.
    const bool readerGone = status == kReaderGone && (!buffer.Failed() || buffer.Error() == EPIPE);
    if (readerGone || (!buffer.Failed() && out)) {
        err.flush();
        return readerGone ? kSuccess : status;
    }
    err << "orvalis: cannot write to standard output: " << std::strerror(buffer.Failed() ? buffer.Error() : EIO)
        << '\n';
    err.flush();
    return status == kSuccess || status == kReaderGone ? kBoardFailed : status;
}

}  // namespace orvalis::cli
