/*
 * Turns the bytes of a CSV file into records in one pass over its characters. ReadCsv first has
 * CsvTextAsUtf8 settle the encoding, then drops a UTF-8 mark, then asks CsvSeparator for the
 * separator, and splits the text last. Records may differ in their number of fields; nothing here
 * compares them with the header.
 */
#include "orvalis/CsvReader.h"

#include "orvalis/OptionValues.h"
#include "text/Windows1252.h"

#include <QString>

namespace orvalis::cli {

std::string CsvTextAsUtf8(const std::string& bytes) {
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0, big = bytes.rfind("\xFE\xFF", 0) == 0;
    if (!little && !big) return bytes;
    if (bytes.size() % 2 != 0) throw UsageError("UTF-16 text of an odd number of bytes");
    std::u16string units;
    // The mark has been found, so there are at least two bytes and the subtraction cannot wrap
    // below zero.
    units.reserve(bytes.size() / 2 - 1);
    for (std::size_t k = 2; k < bytes.size(); k += 2) {
        // The casts keep bytes from 0x80 up from turning negative, which would set the upper bits
        // of the unit. The bytes 41 00 in little-endian order, or 00 41 in big-endian, give
        // 0x0041, "A".
        const auto first = static_cast<unsigned char>(bytes[k]), second = static_cast<unsigned char>(bytes[k + 1]);
        units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return QString::fromStdU16String(units).toStdString();
}

char CsvSeparator(std::string_view text) {
    std::size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
    }
    // A tie, or a line with neither, gives the comma: "a;b;c,d" has two semicolons to one comma
    // and is split at semicolons.
    return semicolons > commas ? ';' : ',';
}

std::vector<CsvRecord> ReadCsv(const std::string& bytes) {
    const std::string input = CsvTextAsUtf8(bytes);
    // `text` is a view into `input`, which has to live until the loop ends.
    std::string_view text(input);
    if (const std::string_view mark = orvalis::text::kUtf8ByteOrderMark; text.starts_with(mark))
        text.remove_prefix(mark.size());
    const char separator = CsvSeparator(text);
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    int line = 1;
    std::size_t k = 0;
    bool fieldStarted = false;  // something of this record has been read
    auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
    };
    auto endRecord = [&] {
        endField();
        // A record with one empty field is a blank line: skipped.
        if (!(record.size() == 1 && record[0].empty())) records.push_back(std::move(record));
        record.clear();
        fieldStarted = false;
    };
    while (k < text.size()) {
        const char c = text[k];
        // A quote opens a quoted field just at the field's start; in ab"c it is an ordinary
        // character.
        if (c == '"' && field.empty()) {
            // Kept because `line` moves on inside the quotes, while the error should name the line
            // where the quote opened.
            const int opened = line;
            ++k;
            for (;;) {
                if (k >= text.size()) throw UsageError("line " + std::to_string(opened) + ": a quote is not closed");
                if (text[k] == '"') {
                    // "a""b" is read as a"b.
                    if (k + 1 < text.size() && text[k + 1] == '"') {
                        field.push_back('"');
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                if (text[k] == '\n') ++line;
                field.push_back(text[k++]);
            }
            fieldStarted = true;
            // Looks without consuming: the next turn of the loop handles the separator or line
            // end.
            if (k < text.size() && text[k] != separator && text[k] != '\r' && text[k] != '\n')
                throw UsageError("line " + std::to_string(line) + ": text after a closing quote");
            continue;
        }
        if (c == separator) {
            endField();
            fieldStarted = true;
            ++k;
        } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            endRecord();
            ++line;
            k += 2;
        } else if (c == '\n') {
            endRecord();
            ++line;
            ++k;
        } else {
            field.push_back(c);
            fieldStarted = true;
            ++k;
        }
    }
    // Ends a last record that has no line break. "a," still gives two fields, since the separator
    // set fieldStarted; after a final line break nothing is added.
    if (fieldStarted || !field.empty()) endRecord();
    return records;
}

}  // namespace orvalis::cli
