#include "protocol/BoardCsv.h"

#include "text/Ipv4Text.h"
#include "text/Windows1252.h"

namespace orvalis::config {

using text::Utf8From1252;

namespace {

// An optional sign, then digits and dots in any arrangement: "-1" and "+1.5" pass, as does
// "-1.2.3", but a lone "-" does not.
bool PlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

bool LooksLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    // "-1" stays a number, while "-1+2" counts as a formula because of its inner sign.
    case '\r': return !PlainNumber(text);
    default: return false;
    }
}

// The list fields as the dialog names their codes; other texts as they are.
std::string ListText(const std::string& code, const char* zero, const char* one) {
    if (code == "0") return zero;
    if (code == "1") return one;
    return Utf8From1252(code);
}

}  // namespace

std::string CsvField(std::string_view utf8, char separator) {
    std::string field = LooksLikeFormula(utf8) ? "'" + std::string(utf8) : std::string(utf8);
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (field.find_first_of(special) == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& utf8Fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < utf8Fields.size(); ++i) {
        if (i > 0) line += separator;
        line += CsvField(utf8Fields[i], separator);
    }
    return line + "\r\n";
}

std::vector<std::string> BoardCsvHeader() {
    return {"Endereço MAC",    "Endereço IP",     "Máscara de sub-rede", "IP do Gateway",
            "Porta local",     "Porta remota",    "Modo de operação",    "DHCP",
            "Versão firmware", "Número de série", "Código da placa",     "Adaptador",
            "IP do adaptador", "IP de origem",    "Hora da resposta"};
}

std::vector<std::string> BoardCsvFields(const Tparametros& b, const ReplyOrigin& origin) {
    std::vector<std::string> fields = {
        Utf8From1252(b.MACAdd),
        Utf8From1252(b.LocIPAdd),
        Utf8From1252(b.SubNetMas),
        Utf8From1252(b.GatIPAdd),
        Utf8From1252(b.LocPor),
        Utf8From1252(b.RemPor),
        ListText(b.OpeMod, "0- Servidor", "1- Cliente"),
        ListText(b.DHCP, "0- Desabilitado", "1- Habilitado"),
        Utf8From1252(b.FirVer),
        Utf8From1252(b.SerialNumber),
        Utf8From1252(b.HarID),
    };
    if (origin.adapter) {
        fields.push_back(origin.adapter->name);
        fields.push_back(AdapterAddressText(*origin.adapter));
    } else {
        fields.insert(fields.end(), 2, std::string());
    }
    fields.push_back(origin.sourceAddress != 0 ? text::Ipv4Text(origin.sourceAddress) : std::string());
    fields.push_back(origin.time.time_since_epoch().count() != 0 ? LocalTimeText(origin.time) : std::string());
    return fields;
}

std::string BoardCsv(const DeviceState& state, char separator) {
    std::string csv(text::kUtf8ByteOrderMark);
    csv += CsvLine(BoardCsvHeader(), separator);
    for (int slot = 1; slot <= state.TotalEquipamentos && slot <= TEquipamentos::kSlots; ++slot)
        csv += CsvLine(BoardCsvFields(state.Equipamentos[slot], state.Origins[slot]), separator);
    return csv;
}

}  // namespace orvalis::config
