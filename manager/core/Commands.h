// The console's command lines. Every line is the address prefix and a row of
// tokens, each closed by ";", and ends with CR LF. The builders take what the
// window's controls hold and return the finished line as Windows-1252 bytes.
#pragma once

#include "core/BoardModel.h"

#include <string>
#include <string_view>

namespace orvalis::manager::commands {

// The token of a time unit selector's index: 0 "m;", 1 "S;", 2 "M;", 3 "H;".
// Throws std::out_of_range for another index.
std::string UnitToken(int unitIndex);

// Outputs ("Saídas" page). `prefix` is the address prefix as typed.
std::string RelayOn(std::string_view prefix, int output);
std::string RelayOff(std::string_view prefix, int output);
std::string ToggleRelay(std::string_view prefix, int output);
std::string TimedRelay(std::string_view prefix, int output, int duration, int unitIndex);
std::string PulseRelay(std::string_view prefix, int output, int repetitions, int onTime, int unitIndex, int interval);
std::string SetAllOutputs(std::string_view prefix, int modelIndex, const OutputStates& states);

// Inputs ("Entradas" and "Entradas e Saídas" pages).
std::string ReadInput(std::string_view prefix, int input);
std::string ReadAllInputs(std::string_view prefix);
std::string ReadInputsAndOutputs(std::string_view prefix);

// Unsolicited messages; `choice` is the selector's index, 0 or 1.
std::string ReadUnsolicitedMessages(std::string_view prefix);
std::string SetUnsolicitedMessages(std::string_view prefix, int choice);

// Outputs at power-on.
std::string ReadPowerOnMode(std::string_view prefix);
std::string SetPowerOnMode(std::string_view prefix, int choice);
std::string ReadPowerOnStates(std::string_view prefix);
std::string SetPowerOnStates(std::string_view prefix, int modelIndex, const OutputStates& states);

// A line typed by the operator: the prefix and ";" when `addPrefix`, the body
// as typed, CR LF when `addCrLf`.
std::string TypedLine(bool addPrefix, std::string_view prefix, std::string_view body, bool addCrLf);

// The body of a line sent with these options, as "Comando" would hold it:
// the line without its leading prefix and ";" and its trailing CR LF, so
// that TypedLine with the same options builds the line again. A part the
// line lacks stays.
std::string TypedBody(bool addPrefix, std::string_view prefix, std::string_view line, bool addCrLf);

}  // namespace orvalis::manager::commands
