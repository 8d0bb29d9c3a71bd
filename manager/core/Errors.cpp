/*
 * Ends a message with a full stop unless it is empty or its last byte is '.' or lower.
 */
#include "core/Errors.h"

namespace orvalis::manager {

std::string WithFullStop(std::string message) {
    // Compared unsigned, so that bytes from 0x80 up, such as accented letters, count as above '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

} // namespace orvalis::manager
