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
std::string LigarRele(std::string_view prefix, int output);
std::string DesligarRele(std::string_view prefix, int output);
std::string InverterRele(std::string_view prefix, int output);
std::string TemporizarRele(std::string_view prefix, int output, int duration, int unitIndex);
std::string PulsarRele(std::string_view prefix, int output, int repetitions, int onTime, int unitIndex, int interval);
std::string AlterarTodasSaidas(std::string_view prefix, int modelIndex, const OutputStates& states);

// Inputs ("Entradas" and "Entradas e Saídas" pages).
std::string LerEntrada(std::string_view prefix, int input);
std::string LerTodasEntradas(std::string_view prefix);
std::string LerEntradasSaidas(std::string_view prefix);

// Unsolicited messages; `choice` is the selector's index, 0 or 1.
std::string LerMensagensNaoSolicitadas(std::string_view prefix);
std::string AlterarMensagensNaoSolicitadas(std::string_view prefix, int choice);

// Outputs at power-on.
std::string LerModoEnergizacao(std::string_view prefix);
std::string AlterarModoEnergizacao(std::string_view prefix, int choice);
std::string LerEstadoEnergizacao(std::string_view prefix);
std::string AlterarEstadoEnergizacao(std::string_view prefix, int modelIndex, const OutputStates& states);

// A line typed by the operator: the prefix and ";" when `addPrefix`, the body
// as typed, CR LF when `addCrLf`.
std::string TextoLivre(bool addPrefix, std::string_view prefix, std::string_view body, bool addCrLf);

// The body of a line sent with these options, as "Comando" would hold it:
// the line without its leading prefix and ";" and its trailing CR LF, so
// that TextoLivre with the same options builds the line again. A part the
// line lacks stays.
std::string CorpoDoComando(bool addPrefix, std::string_view prefix, std::string_view line, bool addCrLf);

}  // namespace orvalis::manager::commands
