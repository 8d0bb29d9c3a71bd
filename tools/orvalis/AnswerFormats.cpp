/*
 * Turns boards' answers into aligned tables, csv, JSON and key lines. One table, Keys(), gives
 * each key its name, its JSON kind and the function that reads it from an Answer; its order is the
 * order of JSON and show. Tables pass through WriteAligned, which escapes and pads the cells,
 * while csv cells start from JsonValue and are quoted by ScriptCsvLine. Functions that take key
 * names look them up without a check, so the names must be ones that ParseFields accepts or
 * ShowKeys returns. WriteExport and the fixed-column WriteTable do not use Keys().
 */
#include "orvalis/AnswerFormats.h"

#include <algorithm>
#include <cstdio>

#include "protocol/BoardCsv.h"
#include "settings/ConfigControls.h"
#include "orvalis/Settings.h"
#include "orvalis/OptionValues.h"
#include "text/Windows1252.h"

namespace orvalis::cli {

using config::Tparametros;

namespace {

enum class Json { String, Number, Boolean };

// One key of the JSON objects and of show.
struct Key {
    const char* name;
    Json kind;
    std::string (*value)(const Answer&);
};

std::string Firmware(const Tparametros& r) { return config::FirmwareText(r.FirVer); }

const std::vector<Key>& Keys() {
    // Built on the first call and never changed after that, so the pointers KeyNamed hands out
    // stay valid. A new entry shows up by itself in JSON, show, the full csv and --fields, but not
    // in the fixed-column table.
    static const std::vector<Key> keys{
        {"mac", Json::String, [](const Answer& a) { return a.record.MACAdd; }},
        {"ip", Json::String, [](const Answer& a) { return a.record.LocIPAdd; }},
        {"mask", Json::String, [](const Answer& a) { return a.record.SubNetMas; }},
        {"gateway", Json::String, [](const Answer& a) { return a.record.GatIPAdd; }},
        {"port", Json::Number, [](const Answer& a) { return a.record.LocPor; }},
        {"mode", Json::String, [](const Answer& a) { return ValueText(Setting::Mode, a.record.OpeMod); }},
        {"remote_ip", Json::String, [](const Answer& a) { return a.record.RemIPAdd; }},
        {"remote_port", Json::Number, [](const Answer& a) { return a.record.RemPor; }},
        {"dhcp", Json::Boolean, [](const Answer& a) { return ValueText(Setting::Dhcp, a.record.DHCP); }},
        {"inactivity", Json::Number, [](const Answer& a) { return a.record.ConTim; }},
        {"firmware", Json::String, [](const Answer& a) { return Firmware(a.record); }},
        {"serial", Json::Number, [](const Answer& a) { return a.record.SerialNumber; }},
        {"date", Json::String, [](const Answer& a) { return a.record.Date; }},
        {"board_code", Json::String, [](const Answer& a) { return Utf8(a.record.HarID); }},
        {"baud_code", Json::Number, [](const Answer& a) { return a.record.SerBauRat; }},
        {"parity_code", Json::Number, [](const Answer& a) { return a.record.SerPar; }},
        {"data_bits_code", Json::Number, [](const Answer& a) { return a.record.SerDatBit; }},
        {"delay", Json::Number, [](const Answer& a) { return a.record.SerIntChaDel; }},
        {"adapter", Json::String, &AdapterName},
        {"name", Json::String, [](const Answer& a) { return a.origin.name; }},
    };
    return keys;
}

// The key's value as JSON: decoded numbers plain decimal, on/off as true or
// false; anything else a string.
std::string JsonValue(const Key& k, const Answer& a) {
    const std::string value = k.value(a);
    // A number that is empty or holds anything but digits falls through to the quoted form: 3000
    // comes out bare, but -1 is quoted.
    if (k.kind == Json::Number && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
        return value;
    if (k.kind == Json::Boolean && (value == "on" || value == "off")) return value == "on" ? "true" : "false";
    return JsonString(value);
}

// The key's value as a cell of the csv format: the JSON value without a
// string's quotes.
std::string Field(const Key& k, const Answer& a) {
    const std::string json = JsonValue(k, a);
    // JsonString's result opens with a quote and the bare forms do not, so the first character
    // tells them apart. The plain value is returned instead of the literal with its ends cut,
    // which would leave JSON escapes such as \n in the cell.
    return json.front() == '"' ? k.value(a) : json;
}

const Key* KeyNamed(const std::string& name) {
    for (const Key& k : Keys())
        if (name == k.name) return &k;
    return nullptr;
}

// Number of characters of UTF-8 text, for the alignment.
std::size_t Width(const std::string& utf8) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: ção takes five bytes
    // but counts as 3.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string Utf8(const std::string& windows1252) { return text::Utf8From1252(windows1252); }

std::string AdapterName(const Answer& answer) {
    return answer.origin.adapter ? answer.origin.adapter->name : std::string();
}

void WriteExport(std::ostream& out, const std::vector<Answer>& answers, char separator) {
    out << text::kUtf8ByteOrderMark << config::CsvLine(config::BoardCsvHeader(), separator);
    for (const Answer& a : answers) out << config::CsvLine(config::BoardCsvFields(a.record, a.origin), separator);
}

std::string ScriptCsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& f = fields[i];
        // Only a comma, quote, CR or LF forces quotes. The fields a and b"c give a,"b""c".
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (char c : f) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + '\n';
}

void WriteCsv(std::ostream& out, const std::vector<Answer>& answers) { WriteCsv(out, answers, ShowKeys(), true); }

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    // The unsigned type matters: as a signed char, a UTF-8 byte such as C3 would be negative, pass
    // the test for c < 0x20 and be escaped.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::vector<std::string> ShowKeys() {
    std::vector<std::string> names;
    for (const Key& k : Keys()) names.emplace_back(k.name);
    return names;
}

void WriteAligned(std::ostream& out, std::vector<std::vector<std::string>> rows) {
    std::vector<std::size_t> widths;
    for (auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Escaping comes before measuring because it lengthens text: a tab becomes the two
            // characters \t. Rows are taken by value so that the cells can be rewritten here.
            row[k] = Shown(row[k]);
            if (widths.size() <= k) widths.push_back(0);
            widths[k] = std::max(widths[k], Width(row[k]));
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t k = 0; k < row.size(); ++k) {
            line += row[k];
            // The last cell of a row gets no padding. In a column 7 wide, PORT is followed by 7 -
            // 4 + 2 = 5 spaces.
            if (k + 1 < row.size()) line += std::string(widths[k] - Width(row[k]) + 2, ' ');
        }
        out << line << '\n';
    }
}

void WriteTable(std::ostream& out, const std::vector<Answer>& answers, bool header) {
    std::vector<std::vector<std::string>> rows;
    if (header)
        rows.push_back({"MAC", "IP", "MASK", "GATEWAY", "PORT", "REMOTE", "MODE", "DHCP", "FIRMWARE", "ADAPTER"});
    for (const Answer& a : answers) {
        const Tparametros& r = a.record;
        // An unknown adapter is shown as a dash here, whereas the table of chosen keys leaves its
        // cell blank.
        rows.push_back({r.MACAdd, r.LocIPAdd, r.SubNetMas, r.GatIPAdd, r.LocPor, r.RemIPAdd + ":" + r.RemPor,
                        ValueText(Setting::Mode, r.OpeMod), ValueText(Setting::Dhcp, r.DHCP), Firmware(r),
                        AdapterName(a).empty() ? "-" : AdapterName(a)});
    }
    WriteAligned(out, std::move(rows));
}

std::string Upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

std::vector<std::string> ParseFields(const std::string& where, const std::string& list) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The <= allows one more round when a comma ends the list or the list is empty. For "mac,"
    // start becomes 4, equal to the size, and the empty name is refused like an unknown one; for
    // "mac,ip" start ends at 7, past the size of 6.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, end - start);
        if (!KeyNamed(name)) {
            std::string known;
            for (const Key& k : Keys()) known += (known.empty() ? "" : ", ") + std::string(k.name);
            Refuse(where, name, "a field (" + known + ")");
        }
        // Repeated names are kept, so mac,mac gives the column twice.
        fields.push_back(name);
        start = end + 1;
    }
    return fields;
}

// key must be a name in Keys(): KeyNamed returns nullptr for others, and the result is
// dereferenced at once. The same holds for CsvValue.
std::string ShowValue(const Answer& answer, const std::string& key) { return KeyNamed(key)->value(answer); }

std::string CsvValue(const Answer& answer, const std::string& key) { return Field(*KeyNamed(key), answer); }

void WriteTable(std::ostream& out, const std::vector<Answer>& answers, const std::vector<std::string>& keys,
                bool header) {
    std::vector<std::vector<std::string>> rows;
    if (header) {
        rows.emplace_back();
        for (const std::string& k : keys) rows.back().push_back(Upper(k));
    }
    for (const Answer& a : answers) {
        rows.emplace_back();
        for (const std::string& k : keys) rows.back().push_back(ShowValue(a, k));
    }
    WriteAligned(out, std::move(rows));
}

void WriteCsv(std::ostream& out, const std::vector<Answer>& answers, const std::vector<std::string>& keys,
              bool header) {
    if (header) out << ScriptCsvLine(keys);
    for (const Answer& a : answers) {
        std::vector<std::string> fields;
        for (const std::string& k : keys) fields.push_back(CsvValue(a, k));
        out << ScriptCsvLine(fields);
    }
}

std::string JsonMembers(const Answer& answer) {
    std::string text;
    for (const Key& k : Keys()) {
        if (!text.empty()) text += ", ";
        text += JsonString(k.name) + ": " + JsonValue(k, answer);
        // The inactivity timeout's former key, kept for one release.
        if (std::string_view(k.name) == "inactivity") text += ", \"timeout\": " + JsonValue(k, answer);
    }
    return text;
}

std::string JsonObject(const Answer& answer) { return "{" + JsonMembers(answer) + "}"; }

std::string JsonHead(const std::string& format) {
    // The result has no braces, so the caller can add members after it. For sequences it is
    // "format": "orvalis-sequences", "version": 1.
    return "\"format\": " + JsonString("orvalis-" + format) + ", \"version\": " + std::to_string(kJsonVersion);
}

void WriteJson(std::ostream& out, const std::vector<Answer>& answers) {
    out << "[";
    // The separator goes before each object, so the last has no comma after it. With no answers
    // the output is [] on one line.
    for (std::size_t n = 0; n < answers.size(); ++n) out << (n ? ",\n  " : "\n  ") << JsonObject(answers[n]);
    out << (answers.empty() ? "]\n" : "\n]\n");
}

void WriteShow(std::ostream& out, const Answer& answer) {
    // Shown turns a line break inside a value into \n, which keeps each key on one line.
    for (const Key& k : Keys()) out << k.name << ": " << Shown(k.value(answer)) << '\n';
}

std::string Shown(const std::string& utf8) {
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(utf8[k]);
        // C0 controls, DEL, and the C1 controls (U+0080..U+009F, C2 80..9F in UTF-8).
        const bool c1 = c == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[k + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // For a C1 control, ++k also consumes the second byte, so the pair C2 9B becomes the
        // single escape \x9B. Otherwise the next round would meet 9B on its own and copy it raw.
        const unsigned code = c1 ? static_cast<unsigned char>(utf8[++k]) : c;
        switch (code) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
            out += escape;
        }
        }
    }
    return out;
}

}  // namespace orvalis::cli
