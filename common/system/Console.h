#pragma once
// Standard output and standard error when they are Windows' console: it
// takes UTF-16 text (WriteConsoleW) and would show UTF-8 bytes in its OEM
// code page ("Endereço" as "Endere├ºo"). Elsewhere, and when a stream is
// redirected to a file or a pipe, the bytes go out as they are.

#include <string_view>

namespace orvalis::system {

enum class StandardStream { Output, Error };

// Whether `stream` is a console that takes UTF-16 text (never on POSIX: a
// terminal there takes the UTF-8 bytes).
bool IsUtf16Console(StandardStream stream);
// Writes `text` to that console; false when it could not.
bool WriteUtf16Console(StandardStream stream, std::u16string_view text);

// Makes standard output and standard error carry the bytes written, as they
// are: Windows' C library would otherwise write each LF as CR LF (a CSV's
// CR LF arriving as CR CR LF). Nothing on POSIX.
void WriteStandardStreamsAsBytes();

// A Windows window program has no standard output or error of its own: the
// streams it lacks become the console of the program that started it (the
// prompt), when there is one, so that --help and --version reach it. Nothing
// on POSIX, nor for a stream the program has (a console, file or pipe).
void UseParentConsole();

}  // namespace orvalis::system
