/*
 * Turns the JSON document into checked Sequence values and back. Reading goes from the size check
 * through ParseSequences to ParseStep, and the first fault found throws, so a caller gets the
 * whole list or nothing. Writing serializes the sequences one by one into indented pieces and
 * joins them in a frame built as text, so pieces and frame must agree on the indentation. Names
 * are UTF-8 in memory, while step texts are Windows-1252 bytes, as are the error messages.
 */
#include "qtcore/SequenceFile.h"

#include "qtcore/QStringCodePage.h"
#include "qtcore/QStringCodePageExact.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <unordered_set>

namespace orvalis::app {

namespace {

using sequence::Sequence;
using sequence::Step;
using sequence::StepKind;

constexpr char kFormat[] = "orvalis-sequences";
// One day: 24 * 60 * 60 * 1000.
constexpr qint64 kMaxMilliseconds = 86'400'000;

// Being noreturn, it can end a function or a catch block that would otherwise have to return a
// value.
[[noreturn]] void Bad(const std::string& what) { throw SequenceFileError(what); }

// Both indexes count from 0 and are shown from 1: (0, 2) reads as sequence 1, step 3.
std::string Where(std::size_t sequence, std::size_t step) {
    return "sequ\xEAncia " + std::to_string(sequence + 1) + ", passo " + std::to_string(step + 1);
}

// JSON numbers arrive as doubles, so a whole number is known by surviving the cast: 500 stays 500,
// while 1.5 becomes 1, differs and is refused.
std::int64_t Milliseconds(const QJsonValue& value, const std::string& where) {
    const double d = value.toDouble(-1);
    const auto ms = static_cast<qint64>(d);
    if (!value.isDouble() || d < 0 || d > kMaxMilliseconds || static_cast<double>(ms) != d)
        Bad(where + ": tempo inv\xE1lido (milissegundos de 0 a 86400000)");
    return ms;
}

Step ParseStep(const QJsonValue& value, const std::string& where) {
    // A value that is not an object gives an empty one here, so the lookups find nothing and the
    // check below refuses it.
    const QJsonObject o = value.toObject();
    const int kinds = int(o.contains(QStringLiteral("command"))) + int(o.contains(QStringLiteral("pause_ms"))) +
                      int(o.contains(QStringLiteral("wait")));
    // A step with both "command" and "wait" counts 2 and is refused, an empty one counts 0.
    // "timeout_ms" is not counted, so beside a command or a pause it is ignored.
    if (!value.isObject() || kinds != 1) Bad(where + ": um passo tem \"command\", \"pause_ms\" ou \"wait\"");
    if (o.contains(QStringLiteral("command"))) {
        const QJsonValue line = o.value(QStringLiteral("command"));
        if (!line.isString()) Bad(where + ": \"command\" n\xE3o \xE9 um texto");
        return Step::Command(ToWindows1252Exactly(line.toString(), where + ": \"command\""));
    }
    if (o.contains(QStringLiteral("pause_ms")))
        return Step::Pause(Milliseconds(o.value(QStringLiteral("pause_ms")), where));
    const QJsonValue text = o.value(QStringLiteral("wait"));
    if (!text.isString()) Bad(where + ": \"wait\" n\xE3o \xE9 um texto");
    // Checked apart so that a missing limit gets its own message, not the one for an invalid time.
    if (!o.contains(QStringLiteral("timeout_ms"))) Bad(where + ": falta \"timeout_ms\"");
    return Step::Wait(ToWindows1252Exactly(text.toString(), where + ": \"wait\""),
                      Milliseconds(o.value(QStringLiteral("timeout_ms")), where));
}

// The inverse of ParseStep. Wait leaves the switch for the return at the end, so every path
// returns a value.
QJsonObject StepObject(const Step& step) {
    switch (step.kind) {
    case StepKind::Command: return {{QStringLiteral("command"), FromWindows1252(step.text)}};
    case StepKind::Pause: return {{QStringLiteral("pause_ms"), static_cast<qint64>(step.milliseconds)}};
    case StepKind::Wait: break;
    }
    return {{QStringLiteral("wait"), FromWindows1252(step.text)},
            {QStringLiteral("timeout_ms"), static_cast<qint64>(step.milliseconds)}};
}

}  // namespace

// The try covers the whole function, so a NotInWindows1252 thrown deep in ParseStep leaves as
// SequenceFileError, the one type callers have to catch.
std::vector<Sequence> ParseSequences(const QByteArray& json) try {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Bad("JSON inv\xE1lido no byte " + std::to_string(error.offset) + ": " + ToWindows1252(error.errorString()));
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        Bad("n\xE3o \xE9 um arquivo de sequ\xEAncias (\"format\": \"orvalis-sequences\")");
    const QJsonValue version = root.value(QStringLiteral("version"));
    // Compared as a number: 1 and 1.0 pass, the text "1" does not. This comes before any sequence
    // is looked at.
    if (!version.isDouble() || version.toDouble() != kSequenceFileVersion)
        Bad("vers\xE3o " + ToWindows1252(version.toVariant().toString()) + " n\xE3o suportada (esperada " +
            std::to_string(kSequenceFileVersion) + ")");
    const QJsonValue sequences = root.value(QStringLiteral("sequences"));
    if (!sequences.isArray()) Bad("falta a lista \"sequences\"");
    std::vector<Sequence> list;
    std::unordered_set<std::string> names;  // a file of many sequences is read in one pass
    const QJsonArray array = sequences.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string where = "sequ\xEAncia " + std::to_string(at + 1);
        // An entry that is not an object becomes an empty one and is reported as lacking its name.
        const QJsonObject o = array.at(i).toObject();
        const QJsonValue name = o.value(QStringLiteral("name"));
        const QJsonValue steps = o.value(QStringLiteral("steps"));
        if (!name.isString() || name.toString().isEmpty()) Bad(where + ": falta o nome");
        if (!steps.isArray()) Bad(where + ": falta a lista \"steps\"");
        Sequence s{name.toString().toStdString(), {}};
        if (!names.insert(s.name).second)
            Bad(where + ": nome repetido \"" + ToWindows1252Shown(name.toString()) + "\"");
        const QJsonArray stepArray = steps.toArray();
        for (qsizetype k = 0; k < stepArray.size(); ++k)
            s.steps.push_back(ParseStep(stepArray.at(k), Where(at, static_cast<std::size_t>(k))));
        list.push_back(std::move(s));
    }
    return list;
} catch (const NotInWindows1252& e) {
    Bad(e.what());
}

// Lets QJsonDocument do the escaping and layout of one sequence, then indents the result. A line
// end within a text is escaped in JSON, so splitting at '\n' cuts only between lines of layout.
QByteArray SerializeSequence(const Sequence& s) {
    QJsonArray steps;
    for (const Step& step : s.steps) steps.append(StepObject(step));
    const QByteArray alone = QJsonDocument(QJsonObject{{QStringLiteral("name"), QString::fromStdString(s.name)},
                                                       {QStringLiteral("steps"), steps}})
                                 .toJson(QJsonDocument::Indented);
    // As an item of the document's list: two levels in, without the last line end.
    QByteArray item;
    // The indented JSON ends with a line end, so its count of '\n' is its count of lines, each of
    // which gains eight spaces.
    item.reserve(alone.size() + alone.count('\n') * 8);
    for (qsizetype start = 0; start < alone.size();) {
        qsizetype end = alone.indexOf('\n', start);
        if (end < 0) end = alone.size();
        // The line end goes before each line but the first. After the last line, start equals the
        // size and the loop ends, so the piece has no line end of its own and a comma can follow
        // it directly.
        if (start > 0) item += '\n';
        item += "        ";
        item += QByteArrayView(alone).sliced(start, end - start);
        start = end + 1;
    }
    return item;
}

QByteArray JoinSerializedSequences(const std::vector<QByteArray>& sequences) {
    // Room for the frame, plus two bytes a sequence for ",\n"; it is only a reservation, and the
    // text may outgrow it.
    qsizetype size = 128;
    for (const QByteArray& s : sequences) size += s.size() + 2;
    QByteArray json;
    json.reserve(size);
    // The keys stand sorted (format, sequences, version), the order in which QJsonDocument writes
    // an object's keys.
    json += "{\n    \"format\": \"";
    json += kFormat;
    json += "\",\n    \"sequences\": [\n";
    for (std::size_t k = 0; k < sequences.size(); ++k) {
        if (k > 0) json += ",\n";
        json += sequences[k];
    }
    // An empty list skips this, as the "[" line has already ended.
    if (!sequences.empty()) json += '\n';
    json += "    ],\n    \"version\": " + QByteArray::number(kSequenceFileVersion) + "\n}\n";
    return json;
}

QByteArray SerializeSequences(const std::vector<Sequence>& list) {
    std::vector<QByteArray> sequences;
    sequences.reserve(list.size());
    for (const Sequence& s : list) sequences.push_back(SerializeSequence(s));
    return JoinSerializedSequences(sequences);
}

std::vector<Sequence> ReadSequenceFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Bad(ToWindows1252(path) + ": " + ToWindows1252(file.errorString()));
    // The size is checked before readAll, so a huge file is not loaded. The throw stands outside
    // the try below, whose catch would turn it into a plain SequenceFileError.
    if (file.size() > kMaxSequenceFileBytes)
        throw SequenceFileTooLarge(ToWindows1252(path) + ": mais de " + std::to_string(kMaxSequenceFileBytes >> 20) +
                                   " MiB (" + std::to_string(file.size()) + " bytes); recusado");
    try {
        return ParseSequences(file.readAll());
    } catch (const SequenceFileError& e) {
        // ParseSequences knows no path, so it is put before the message here.
        Bad(ToWindows1252(path) + ": " + e.what());
    }
}

void WriteSequenceFile(const QString& path, const std::vector<Sequence>& list) {
    std::vector<QByteArray> sequences;
    sequences.reserve(list.size());
    for (const Sequence& s : list) sequences.push_back(SerializeSequence(s));
    WriteSerializedSequences(path, sequences);
}

void WriteSerializedSequences(const QString& path, const std::vector<QByteArray>& sequences) {
    const QByteArray json = JoinSerializedSequences(sequences);
    // Checked before the file is opened, so a list too large leaves the old file untouched.
    if (json.size() > kMaxSequenceFileBytes)
        throw SequenceFileTooLarge(ToWindows1252(path) + ": passaria de " +
                                   std::to_string(kMaxSequenceFileBytes >> 20) + " MiB; nada foi gravado");
    // QSaveFile writes to a temporary file and puts it in place at commit; when opening or writing
    // fails, commit is not reached and the temporary file is dropped.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0 || !file.commit())
        Bad(ToWindows1252(path) + ": " + ToWindows1252(file.errorString()));
}

}  // namespace orvalis::app
