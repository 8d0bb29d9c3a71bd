#include "orvalis/FleetCsv.h"

#include <cctype>
#include <optional>
#include <set>
#include <utility>

#include <QStringDecoder>

#include "protocol/BoardCsv.h"
#include "orvalis/CsvReader.h"
#include "orvalis/Files.h"
#include "orvalis/AnswerFormats.h"
#include "orvalis/MessageValue.h"
#include "orvalis/OptionValues.h"
#include "text/Windows1252.h"

namespace orvalis::cli {

namespace {

// Makes spellings of a header equal: " Remote_Port" and "remote port" both become "remote-port".
// Dashes left at either end are cut off, and a name of nothing but dashes or spaces becomes empty.
std::string ColumnNameOf(const std::string& name) {
    std::string out;
    for (char ch : name) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        out.push_back(l == ' ' || l == '_' ? '-' : l);
    }
    const auto first = out.find_first_not_of('-'), last = out.find_last_not_of('-');
    return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

// The columns of OrvalisConfig's list export: those that name a setting,
// and those apply reads past, so that an exported list can be applied.
const SettingInfo* ExportColumn(const std::string& header) {
    static const std::pair<const char*, const char*> named[] = {
        {"Endereço IP", "ip"},   {"Máscara de sub-rede", "mask"}, {"IP do Gateway", "gateway"},
        {"Porta local", "port"}, {"Porta remota", "remote-port"}, {"Modo de operação", "mode"},
        {"DHCP", "dhcp"},
    };
    for (const auto& [column, setting] : named)
        if (header == column) return FindSetting(setting);
    return nullptr;
}
// The list export's columns and the keys of the csv format that name no
// setting (firmware, serial, adapter...).
bool IgnoredColumn(const std::string& header) {
    for (const std::string& column : config::BoardCsvHeader())
        if (header == column) return true;
    for (const std::string& key : ShowKeys())
        if (ColumnNameOf(header) == ColumnNameOf(key)) return true;
    return false;
}
bool MacColumn(const std::string& header) {
    return ColumnNameOf(header) == "mac" || header == config::BoardCsvHeader().front();
}

std::string KnownColumns() {
    std::string known = "mac";
    for (const SettingInfo& s : Settings()) known += std::string(", ") + s.name;
    return known;
}

bool IsUtf8(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

}  // namespace

std::vector<Wanted> ReadBoards(const std::string& path, const FleetReading& reading) {
    const auto note = [&](const std::string& text) {
        if (reading.note) reading.note(text);
    };
    // UTF-16 with its mark (what PowerShell 5.1's ">" writes) first; then
    // what is not UTF-8 is Excel's Windows-1252.
    std::string text = CsvTextAsUtf8(ReadInput(path));
    if (!IsUtf8(text)) {
        text = text::Utf8From1252(text);
        note(path + ": not UTF-8; read as Windows-1252 (as Excel saves a CSV)");
    }
    const auto records = ReadCsv(text);
    if (records.empty()) throw UsageError(path + ": no header row");

    std::optional<std::size_t> macColumn;
    std::vector<std::pair<std::size_t, const SettingInfo*>> columns;
    std::vector<std::string> unknown;
    for (std::size_t k = 0; k < records[0].size(); ++k) {
        const std::string& header = records[0][k];
        if (MacColumn(header)) {
            macColumn = k;
        } else if (const SettingInfo* s = FindSetting(ColumnNameOf(header))) {
            columns.emplace_back(k, s);
        } else if (const SettingInfo* e = ExportColumn(header)) {
            columns.emplace_back(k, e);
        } else if (!IgnoredColumn(header)) {
            if (reading.strict)
                throw UsageError(path + ": unknown column '" + MessageValue(header) + "' (the columns are " +
                                 KnownColumns() + ")");
            unknown.push_back(header);
        }
    }
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& u : unknown) names += (names.empty() ? "'" : ", '") + MessageValue(u) + "'";
        note(path + ": " + (unknown.size() == 1 ? "unknown column " : "unknown columns ") + names +
             " ignored (the columns are " + KnownColumns() + "; --strict refuses them)");
    }
    if (!macColumn) throw UsageError(path + ": no column 'mac'");
    if (records.size() < 2) throw UsageError(path + ": no board rows");

    std::vector<Wanted> boards;
    std::set<std::string> given;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& record = records[r];
        const std::string row = path + ", row " + std::to_string(r + 1);
        auto cell = [&](std::size_t k) { return k < record.size() ? record[k] : std::string(); };
        Wanted w{ParseMac(row + ", column mac", cell(*macColumn)), {}};
        for (const auto& [k, s] : columns)
            if (!cell(k).empty()) w.changes.push_back(ParseChange(s->setting, row + ", column " + s->name, cell(k)));
        if (!given.insert(w.mac).second) throw UsageError(row + ": MAC " + w.mac + " is given twice");
        boards.push_back(std::move(w));
    }
    return boards;
}

}  // namespace orvalis::cli
