#pragma once
// What a command of the orvalis command line is given (its row of the command
// table, the parsed arguments, the two streams), and the steps that several
// commands share. The table and the help are CommandTable.cpp's.

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QCommandLineParser>

#include "orvalis/Discovery.h"
#include "orvalis/AnswerFormats.h"
#include "orvalis/OptionValues.h"
#include "protocol/DiscoveryTimes.h"

namespace orvalis::cli {

// How long a board may take to answer: as long as OrvalisConfig's wait dialog shows.
inline constexpr std::chrono::milliseconds kFindTime{config::kAnswerWaitMs};
// How long a board may take to show a write.
inline constexpr std::chrono::milliseconds kVerifyTime{10000};
inline constexpr std::chrono::milliseconds kRequestEvery = std::chrono::seconds(1);
inline constexpr std::chrono::milliseconds kWatchInterval = std::chrono::seconds(3);  // discover --watch's searches

// What a shell's completion offers for an option's value.
enum class ValueKind {
    Free,      // anything: nothing offered (a value name "a|b" offers a and b)
    Words,     // one of the option's words
    File,      // a file name
    Adapter,   // a network adapter's name
    WordList,  // the option's words joined by commas, each once
};

struct Option {
    const char* name;
    const char* valueName;  // nullptr for a flag
    std::string help;
    char shortName = 0;           // -w for --wait; 0 for none
    const char* alias = nullptr;  // an older name still accepted, not in the help
    ValueKind value = ValueKind::Free;
    const char* words = nullptr;  // with ValueKind::Words: "table json"
};

// What a command takes besides its options, for the shells' completions.
enum class Operand {
    None,
    Mac,            // one MAC address: those of the boards that answer
    File,           // one file name
    HostThenLines,  // a host, then free lines
};

struct Context;

struct Command {
    const char* name;
    const char* synopsis;
    const char* summary;
    const char* description;
    std::vector<Option> options;
    int (*run)(Context&);
    Operand operand = Operand::None;
};

struct Context {
    const Command& command;
    QCommandLineParser& parser;
    std::ostream& out;
    std::ostream& err;

    bool Has(const char* name) const { return parser.isSet(QString::fromLatin1(name)); }
    std::string Value(const char* name) const { return parser.value(QString::fromLatin1(name)).toStdString(); }
    std::vector<std::string> Values(const char* name) const {
        std::vector<std::string> values;
        for (const QString& v : parser.values(QString::fromLatin1(name))) values.push_back(v.toStdString());
        return values;
    }
    std::vector<std::string> Positional() const {
        std::vector<std::string> args;
        for (const QString& a : parser.positionalArguments()) args.push_back(a.toStdString());
        return args;
    }
    std::string Where(const char* option) const { return std::string("option --") + option; }
    std::chrono::milliseconds Seconds(const char* option, std::chrono::milliseconds fallback) const {
        return Has(option) ? ParseSeconds(Where(option), Value(option)) : fallback;
    }
    // A note on standard error, unless -q was given.
    void Note(const std::string& message) const {
        if (!Has("quiet")) err << "orvalis " << command.name << ": " << Shown(message) << '\n';
    }
    // Opens the discovery; with -v each datagram goes to standard error.
    void Open(Discovery& d) const {
        if (Has("verbose")) d.TraceTo([this](const std::string& line) { Trace(line); });
        d.Open();
    }
    void Trace(const std::string& line) const { err << "orvalis " << command.name << ": " << line << '\n'; }
    // The value of --format, one of `formats` (the first when not given).
    std::string Format(const std::vector<std::string>& formats) const;
};

// ------------------------------------------------------------- common steps

std::string OneMac(const Context& c);

// Asks every second until each of the MAC addresses has answered or `limit`
// is over; the answer of each that did.
std::map<std::string, Answer> Find(Discovery& d, const std::vector<std::string>& macs, std::chrono::milliseconds limit);

Answer FindOne(const Context& c, Discovery& d, const std::string& mac);

}  // namespace orvalis::cli
