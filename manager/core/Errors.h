// Failures of the console, raised with the exact text that the error box
// shows. Only event handlers catch them. (A text that is not the number it
// should be is text::ConversionError, text/IntegerText.h.)
#pragma once

#include <stdexcept>
#include <string>

namespace orvalis::manager {

// A failed operation of the TCP client.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvalis::manager
