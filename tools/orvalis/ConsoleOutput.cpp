#include "orvalis/ConsoleOutput.h"

#include <QString>

namespace orvalis::cli {

namespace {

// Where a UTF-8 sequence that `text` ends in the middle of starts; the size
// of `text` when it ends on a whole one.
std::size_t IncompleteTail(const std::string& text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

}  // namespace

std::u16string Utf16(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

ConsoleOutput::ConsoleOutput(std::streambuf* bytes, std::function<bool(std::u16string_view)> console)
    : bytes_(bytes), console_(std::move(console)) {}

ConsoleOutput::~ConsoleOutput() { Drain(true); }

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleOutput::xsputn(const char* s, std::streamsize n) {
    if (!console_) return bytes_->sputn(s, n);
    pending_.append(s, static_cast<std::size_t>(n));
    // A console shows lines as they come: whole lines go out at once.
    if (pending_.find('\n') != std::string::npos && !Drain(false)) return 0;
    return n;
}

int ConsoleOutput::sync() {
    if (!console_) return bytes_->pubsync();
    return Drain(false) ? 0 : -1;
}

bool ConsoleOutput::Drain(bool all) {
    if (!console_ || pending_.empty()) return true;
    const std::size_t end = all ? pending_.size() : IncompleteTail(pending_);
    const bool ok = console_(Utf16(std::string_view(pending_).substr(0, end)));
    pending_.erase(0, end);
    return ok;
}

}  // namespace orvalis::cli
