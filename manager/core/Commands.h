// The console's command lines. Every line is the address prefix and a row of
// tokens, each closed by ";", and ends with CR LF. The builders take what the
// window's controls hold and return the finished line as Windows-1252 bytes.
#pragma once

#include "core/BoardModel.h"

#include <string>
#include <string_view>

namespace orvalis::manager::comando {

// The token of a time unit selector's index: 0 "m;", 1 "S;", 2 "M;", 3 "H;".
// Throws std::out_of_range for another index.
std::string unitToken(int unitIndex);

// Outputs ("Saídas" page). `prefix` is the address prefix as typed.
std::string ligarRele(std::string_view prefix, int output);
std::string desligarRele(std::string_view prefix, int output);
std::string inverterRele(std::string_view prefix, int output);
std::string temporizarRele(std::string_view prefix, int output, int duration, int unitIndex);
std::string pulsarRele(std::string_view prefix, int output, int repetitions, int onTime,
                       int unitIndex, int interval);
std::string alterarTodasSaidas(std::string_view prefix, int modelIndex, const OutputStates& states);

// Inputs ("Entradas" and "Entradas e Saídas" pages).
std::string lerEntrada(std::string_view prefix, int input);
std::string lerTodasEntradas(std::string_view prefix);
std::string lerEntradasSaidas(std::string_view prefix);

// Unsolicited messages; `choice` is the selector's index, 0 or 1.
std::string lerMensagensNaoSolicitadas(std::string_view prefix);
std::string alterarMensagensNaoSolicitadas(std::string_view prefix, int choice);

// Outputs at power-on.
std::string lerModoEnergizacao(std::string_view prefix);
std::string alterarModoEnergizacao(std::string_view prefix, int choice);
std::string lerEstadoEnergizacao(std::string_view prefix);
std::string alterarEstadoEnergizacao(std::string_view prefix, int modelIndex,
                                     const OutputStates& states);

// A line typed by the operator: the prefix and ";" when `addPrefix`, the body
// as typed, CR LF when `addCrLf`.
std::string textoLivre(bool addPrefix, std::string_view prefix, std::string_view body, bool addCrLf);

} // namespace orvalis::manager::comando
