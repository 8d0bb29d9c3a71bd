#pragma once
// The text an error box shows for a failure's message.

#include <string>

namespace orvalis::text {

// The message with a full stop appended when its last character sorts after
// "." (compared as an unsigned byte: every byte above 7F does); an empty
// message stays empty.
std::string WithFullStop(std::string message);

}  // namespace orvalis::text
