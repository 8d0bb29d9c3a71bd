/*
 * Words the log's entries, each a kind prefix followed by its text. Info puts the prefix on all
 * the console's notes and client events, while Received and Transmitted put their own before the
 * raw traffic. Nothing is written to a log here: each function only returns a string.
 */
#include "core/LogEntries.h"

namespace orvalis::manager::logentry {

// Other builders go through here, so their text must not carry the prefix already.
std::string Info(std::string_view text) { return std::string(kInfo).append(text); }

std::string Lookup() { return Info("Lookup..."); }
std::string Connecting() { return Info("Connecting..."); }
std::string Connected() { return Info("Connected..."); }
std::string Write() { return Info("Write..."); }
std::string Disconnect() { return Info("Disconnect..."); }
std::string Error(int code) { return Info("Error: " + std::to_string(code)); }
// Gives the count alone; the bytes themselves make a separate entry through Received.
std::string Receive(std::size_t count) { return Info("Receive: " + std::to_string(count) + " bytes"); }
std::string Received(std::string_view bytes) {
    std::string entry;
    // Reserving the full length first lets both appends run without growing the string again. The
    // bytes are copied by length, so NULs and line breaks among them are kept.
    entry.reserve(kReceived.size() + bytes.size());
    return entry.append(kReceived).append(bytes);
}
std::string Transmit(std::size_t count) { return Info("Transmit: " + std::to_string(count) + " bytes"); }
std::string Transmitted(std::string_view line) { return std::string(kTransmitted).append(line); }
// Windows-1252: E3 "ã", E1 "á".
std::string NotConnected() { return Info("Conex\xE3o n\xE3o est\xE1 estabelecida..."); }
std::string Reconnecting(int seconds) { return Info("Reconectando em " + std::to_string(seconds) + " s..."); }
// Windows-1252: EA "ê", ED "í".
std::string UnreadableSequences(std::string_view why) {
    return Info("Arquivo de sequ\xEAncias ileg\xEDvel (" + std::string(why) + ")");
}

std::string BoardName(std::string_view name) { return Info("Placa: " + std::string(name)); }

// E3 "ã".
std::string Waiting(std::uint16_t port) {
    return Info("Aguardando conex\xE3o na porta " + std::to_string(port) + "...");
}

std::string BoardConnected(std::string_view address, std::uint16_t port) {
    return Info("Placa conectada: " + std::string(address) + ":" + std::to_string(port));
}

// E3 "ã", E1 "á".
std::string Refused(std::string_view address, std::uint16_t port) {
    return Info("Conex\xE3o recusada: " + std::string(address) + ":" + std::to_string(port) +
                " (j\xE1 h\xE1 uma placa conectada)");
}

// F5 "õ", E3 "ã".
std::string SequencesNotRead(std::string_view why) {
    // The literal is split after \xF5 because a hex escape takes every hex digit that follows, and
    // the "e" of "es" would become part of it.
    return Info("Arquivo de sequ\xEAncias n\xE3o lido (" + std::string(why) +
                "); as altera\xE7\xF5"
                "es n\xE3o ser\xE3o gravadas");
}

// F3 "ó".
std::string LimitReached(std::uint64_t mebibytes) {
    return Info("Limite de mem\xF3ria do registro (" + std::to_string(mebibytes) +
                " MiB) atingido: as entradas mais antigas saem da janela.");
}

}  // namespace orvalis::manager::logentry
