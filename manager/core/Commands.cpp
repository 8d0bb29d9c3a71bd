#include "core/Commands.h"

#include <array>
#include <initializer_list>

namespace orvalis::manager::comando {

namespace {

// prefix + ";" + each token followed by ";" + CR LF.
std::string line(std::string_view prefix, std::initializer_list<std::string_view> tokens) {
    std::string result(prefix);
    result += ';';
    for (std::string_view token : tokens) {
        result += token;
        result += ';';
    }
    result += "\r\n";
    return result;
}

std::string n(int value) { return std::to_string(value); }

std::string output(int number) { return n(number) + "S"; }

// The unit token without its closing ";", which line() adds.
std::string_view unitLetter(int unitIndex) {
    static constexpr std::array<std::string_view, 4> letters{"m", "S", "M", "H"};
    return letters.at(static_cast<std::size_t>(unitIndex));
}

} // namespace

std::string unitToken(int unitIndex) { return std::string(unitLetter(unitIndex)) + ";"; }

std::string ligarRele(std::string_view prefix, int o) { return line(prefix, {"E", output(o), "L"}); }

std::string desligarRele(std::string_view prefix, int o) { return line(prefix, {"E", output(o), "D"}); }

std::string inverterRele(std::string_view prefix, int o) { return line(prefix, {"E", output(o), "I"}); }

std::string temporizarRele(std::string_view prefix, int o, int duration, int unitIndex) {
    return line(prefix, {"E", output(o), "T", n(duration), unitLetter(unitIndex)});
}

std::string pulsarRele(std::string_view prefix, int o, int repetitions, int onTime, int unitIndex,
                       int interval) {
    const std::string_view unit = unitLetter(unitIndex);
    return line(prefix, {"E", output(o), "P", n(repetitions), n(onTime), unit, n(interval), unit});
}

std::string alterarTodasSaidas(std::string_view prefix, int modelIndex, const OutputStates& states) {
    return line(prefix, {"E", "TS", stateString(modelIndex, states)});
}

std::string lerEntrada(std::string_view prefix, int input) {
    return line(prefix, {"L", n(input) + "E"});
}

std::string lerTodasEntradas(std::string_view prefix) { return line(prefix, {"L", "TE"}); }

std::string lerEntradasSaidas(std::string_view prefix) { return line(prefix, {"L", "ES"}); }

std::string lerMensagensNaoSolicitadas(std::string_view prefix) { return line(prefix, {"L", "NS"}); }

std::string alterarMensagensNaoSolicitadas(std::string_view prefix, int choice) {
    return line(prefix, {"E", "NS", n(choice)});
}

std::string lerModoEnergizacao(std::string_view prefix) { return line(prefix, {"L", "MM"}); }

std::string alterarModoEnergizacao(std::string_view prefix, int choice) {
    return line(prefix, {"E", "MM", n(choice)});
}

std::string lerEstadoEnergizacao(std::string_view prefix) { return line(prefix, {"L", "EI"}); }

std::string alterarEstadoEnergizacao(std::string_view prefix, int modelIndex,
                                     const OutputStates& states) {
    return line(prefix, {"E", "EI", stateString(modelIndex, states)});
}

std::string textoLivre(bool addPrefix, std::string_view prefix, std::string_view body, bool addCrLf) {
    std::string result;
    if (addPrefix) {
        result = prefix;
        result += ';';
    }
    result += body;
    if (addCrLf) result += "\r\n";
    return result;
}

} // namespace orvalis::manager::comando
