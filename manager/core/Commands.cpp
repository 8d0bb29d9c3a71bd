/*
 * Builds command lines from plain values and keeps no state. Each fixed command hands its tokens
 * to Line, the one place that adds separators and the line end, so builders pass tokens without
 * ";". Numbers are written as given, with no range check here, while a unit index goes through a
 * checked lookup. Lines typed by the operator bypass Line: TypedLine assembles them and TypedBody
 * takes them apart again.
 */
#include "core/Commands.h"

#include <array>
#include <initializer_list>

namespace orvalis::manager::commands {

namespace {

// prefix + ";" + each token followed by ";" + CR LF.
std::string Line(std::string_view prefix, std::initializer_list<std::string_view> tokens) {
    // Prefix "01" with tokens "E", "3S", "L" gives "01;E;3S;L;" and CR LF. An empty prefix still
    // leaves the leading ";".
    std::string result(prefix);
    result += ';';
    for (std::string_view token : tokens) {
        result += token;
        result += ';';
    }
    result += "\r\n";
    return result;
}

std::string N(int value) { return std::to_string(value); }

std::string Output(int number) { return N(number) + "S"; }

// The unit token without its closing ";", which line() adds.
std::string_view UnitLetter(int unitIndex) {
    // Case carries meaning: "m" and "M" are different units, so these must not be folded.
    static constexpr std::array<std::string_view, 4> letters{"m", "S", "M", "H"};
    // A negative index becomes a huge unsigned one, so at() throws for it too.
    return letters.at(static_cast<std::size_t>(unitIndex));
}

}  // namespace

std::string UnitToken(int unitIndex) { return std::string(UnitLetter(unitIndex)) + ";"; }

std::string RelayOn(std::string_view prefix, int o) { return Line(prefix, {"E", Output(o), "L"}); }

std::string RelayOff(std::string_view prefix, int o) { return Line(prefix, {"E", Output(o), "D"}); }

std::string ToggleRelay(std::string_view prefix, int o) { return Line(prefix, {"E", Output(o), "I"}); }

std::string TimedRelay(std::string_view prefix, int o, int duration, int unitIndex) {
    // The strings made by Output and N live until the return expression ends, so the views in the
    // list stay valid while Line copies them.
    return Line(prefix, {"E", Output(o), "T", N(duration), UnitLetter(unitIndex)});
}

std::string PulseRelay(std::string_view prefix, int o, int repetitions, int onTime, int unitIndex, int interval) {
    const std::string_view unit = UnitLetter(unitIndex);
    // The one unit follows both times: output 2, 5 repetitions, on time 10, unit index 1, interval
    // 20 give "E;2S;P;5;10;S;20;S;" after the prefix.
    return Line(prefix, {"E", Output(o), "P", N(repetitions), N(onTime), unit, N(interval), unit});
}

std::string SetAllOutputs(std::string_view prefix, int modelIndex, const OutputStates& states) {
    return Line(prefix, {"E", "TS", StateString(modelIndex, states)});
}

std::string ReadInput(std::string_view prefix, int input) { return Line(prefix, {"L", N(input) + "E"}); }

std::string ReadAllInputs(std::string_view prefix) { return Line(prefix, {"L", "TE"}); }

std::string ReadInputsAndOutputs(std::string_view prefix) { return Line(prefix, {"L", "ES"}); }

std::string ReadUnsolicitedMessages(std::string_view prefix) { return Line(prefix, {"L", "NS"}); }

std::string SetUnsolicitedMessages(std::string_view prefix, int choice) { return Line(prefix, {"E", "NS", N(choice)}); }

std::string ReadPowerOnMode(std::string_view prefix) { return Line(prefix, {"L", "MM"}); }

std::string SetPowerOnMode(std::string_view prefix, int choice) { return Line(prefix, {"E", "MM", N(choice)}); }

std::string ReadPowerOnStates(std::string_view prefix) { return Line(prefix, {"L", "EI"}); }

std::string SetPowerOnStates(std::string_view prefix, int modelIndex, const OutputStates& states) {
    return Line(prefix, {"E", "EI", StateString(modelIndex, states)});
}

std::string TypedLine(bool addPrefix, std::string_view prefix, std::string_view body, bool addCrLf) {
    std::string result;
    if (addPrefix) {
        result = prefix;
        result += ';';
    }
    result += body;
    if (addCrLf) result += "\r\n";
    return result;
}

std::string TypedBody(bool addPrefix, std::string_view prefix, std::string_view line, bool addCrLf) {
    // The strict size test makes the index after the prefix valid, and the ";" test keeps prefix
    // "1" from cutting into "12;L;TE;".
    if (addPrefix && line.size() > prefix.size() && line.starts_with(prefix) && line[prefix.size()] == ';')
        line.remove_prefix(prefix.size() + 1);
    // Takes off one CR LF at most; a lone LF stays in the body.
    if (addCrLf && line.ends_with("\r\n")) line.remove_suffix(2);
    return std::string(line);
}

}  // namespace orvalis::manager::commands
