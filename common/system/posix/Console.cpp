/*
 * Answers false to both UTF-16 console calls and does nothing in the other two.
 */
#include "system/Console.h"

namespace orvalis::system {

bool IsUtf16Console(StandardStream) { return false; }

bool WriteUtf16Console(StandardStream, std::u16string_view) { return false; }

void UseParentConsole() {}

void WriteStandardStreamsAsBytes() {}

}  // namespace orvalis::system
