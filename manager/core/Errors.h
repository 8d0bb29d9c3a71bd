// Failures of the console, raised with the exact text that the error box
// shows. Only event handlers catch them.
#pragma once

#include <stdexcept>
#include <string>

namespace orvalis::manager {

// A text that is not the number it should be (the port field).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed operation of the TCP client.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text the error box shows: the message, with a full stop appended when
// its last character sorts after "." (compared as an unsigned byte).
std::string WithFullStop(std::string message);

} // namespace orvalis::manager
