#pragma once
// The command line's values: each is checked before anything is sent, and a
// value that does not pass names its option and itself in a UsageError.

#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvalis::cli {

// Bad usage or input: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A board that failed or did not answer, or a local failure: exit status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// kReaderGone is no exit status of its own: a command whose reader of
// standard output has gone (a closed pipe) and that ends for it, which the
// program then ends as a success, without a message.
enum ExitStatus : int { kSuccess = 0, kBoardFailed = 1, kBadUsage = 2, kReaderGone = 3 };

// "option --ip: '300.1.2.3' is not ..." (where names the option, a CSV cell...).
[[noreturn]] void Refuse(const std::string& where, const std::string& value, const std::string& what);

// Six pairs of hexadecimal digits, joined by ":" or by "-" or not joined,
// or three groups of four joined by "." (001a.2b3c.4d5e), either case; the
// result is in the decoder's form, upper-case (00:1A:2B:3C:4D:5E).
std::string ParseMac(const std::string& where, const std::string& text);

// Four decimal groups 0..255 joined by "."; the result in the decoder's form
// ("192.168.000.010" gives "192.168.0.10").
std::string ParseDotted(const std::string& where, const std::string& text);
// A dotted address whose bits are ones from the top, then zeros, with at
// least one one (128.0.0.0 to 255.255.255.255).
std::string ParseNetmask(const std::string& where, const std::string& text);
// Decimal 0..65535, in the decoder's form.
std::string ParsePort(const std::string& where, const std::string& text);
// "server" or "client" as the operation mode's code ("0" or "1").
std::string ParseMode(const std::string& where, const std::string& text);
// "on" or "off" (or "true" or "false", as JSON and the csv format write
// it) as the DHCP code ("1" or "0").
std::string ParseOnOff(const std::string& where, const std::string& text);
// The inactivity timeout in minutes, 0..99 (what the dialog's field holds).
std::string ParseMinutes(const std::string& where, const std::string& text);

// A positive decimal number of seconds, such as 3 or 0.5.
std::chrono::milliseconds ParseSeconds(const std::string& where, const std::string& text);
// A whole number 1..1000.
int ParseCount(const std::string& where, const std::string& text);

}  // namespace orvalis::cli
