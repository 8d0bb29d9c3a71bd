// The sequences' JSON file: what it keeps, and the files it refuses.
#include "qtcore/SequenceFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace orvalis::app {
namespace {

using sequence::Sequence;
using sequence::Step;

// Checks the sequences' JSON from both ends: what is written must read back equal, and a damaged
// document must be refused with a message that says where. SerializeSequences and ParseSequences
// work in memory; WriteSequenceFile and ReadSequenceFile do the same through a path. This list
// serves the round trips and holds the edge cases: an empty command, a sequence without steps,
// quotes and a backslash to escape, a timeout of 0 and the longest pause accepted. Names are in
// UTF-8, step texts in Windows-1252, so \xC7 is one character.
const std::vector<Sequence> kList = {
    {"Teste da placa", {Step::Command("E;3P;"), Step::Pause(500), Step::Wait("OK", 2000), Step::Command("")}},
    {"Rel\xC3\xA9s \"todos\"", {Step::Command("E;0D;\\x"), Step::Wait("ENTRADA \xC7", 0), Step::Pause(86'400'000)}},
    {"vazia", {}},
};

TEST(SequenceFile, RoundTripKeepsEverything) {
    EXPECT_EQ(ParseSequences(SerializeSequences(kList)), kList);
    // An empty list still makes a full document, with an empty "sequences" array, and not an empty
    // file, which the parser would refuse.
    EXPECT_EQ(ParseSequences(SerializeSequences({})), std::vector<Sequence>{});
}

TEST(SequenceFile, WritesTheDocumentedFormat) {
    const QByteArray json = SerializeSequences(
        {{"S\xC3\xA9", {Step::Command("A"), Step::Pause(5), Step::Wait("B", 7)}}});
    // simplified() reduces each run of white space to one blank, so the indentation is not tested
    // here. QJsonObject keeps its keys sorted, which is why "timeout_ms" comes before "wait" and
    // "version" last.
    const std::string written = QString::fromUtf8(json).simplified().toStdString();
    EXPECT_EQ(written,
              "{ \"format\": \"orvalis-sequences\", \"sequences\": [ { \"name\": \"S\xC3\xA9\", \"steps\": [ { "
              "\"command\": \"A\" }, { \"pause_ms\": 5 }, { \"timeout_ms\": 7, \"wait\": \"B\" } ] } ], "
              "\"version\": 1 }");
}

TEST(SequenceFile, RefusesDamagedFiles) {
    // The rows go from the outside in: syntax, format, version, list, sequence, step. Sequences
    // and steps are counted from 1 in the messages, so the second "a" is reported as sequence 2. A
    // step must have exactly one kind: both "command" with "pause_ms" and an empty object are
    // refused. Times must be whole numbers in range: 1.5 is not rounded, and 86400001 is one more
    // than the longest pause in kList.
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"{", "JSON inv\xE1lido no byte 1"},
        {"[]", "n\xE3o \xE9 um arquivo de sequ\xEAncias"},
        {R"({"format":"x","version":1,"sequences":[]})", "n\xE3o \xE9 um arquivo de sequ\xEAncias"},
        {R"({"format":"orvalis-sequences","version":2,"sequences":[]})", "vers\xE3o 2 n\xE3o suportada (esperada 1)"},
        {R"({"format":"orvalis-sequences","sequences":[]})", "n\xE3o suportada"},
        {R"({"format":"orvalis-sequences","version":1})", "falta a lista \"sequences\""},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"steps":[]}]})", "sequ\xEAncia 1: falta o nome"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a"}]})",
         "sequ\xEAncia 1: falta a lista \"steps\""},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[]},{"name":"a","steps":[]}]})",
         "sequ\xEAncia 2: nome repetido \"a\""},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"command":"x","pause_ms":1}]}]})",
         "sequ\xEAncia 1, passo 1: um passo tem"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{}]}]})",
         "sequ\xEAncia 1, passo 1: um passo tem"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"command":1}]}]})",
         "\"command\" n\xE3o \xE9 um texto"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"pause_ms":-1}]}]})",
         "tempo inv\xE1lido"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"pause_ms":1.5}]}]})",
         "tempo inv\xE1lido"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"pause_ms":86400001}]}]})",
         "tempo inv\xE1lido"},
        {R"({"format":"orvalis-sequences","version":1,"sequences":[{"name":"a","steps":[{"command":"x"},{"wait":"OK"}]}]})",
         "sequ\xEAncia 1, passo 2: falta \"timeout_ms\""},
    };
    for (const auto& [json, said] : rows) {
        SCOPED_TRACE(json);
        try {
            ParseSequences(QByteArray(json));
            ADD_FAILURE() << "accepted";
        } catch (const SequenceFileError& e) {
            // Only a part of the message is compared, so a row pins the place and the reason and
            // leaves the rest of the wording free.
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
    }
}

TEST(SequenceFile, WriteThenReadAndMissingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.json"));
    // The folder is new, so the file does not exist yet: that is an error, not an empty list.
    EXPECT_THROW(ReadSequenceFile(path), SequenceFileError);
    WriteSequenceFile(path, kList);
    EXPECT_EQ(ReadSequenceFile(path), kList);
    // Missing folders are not created on writing. The failure must also leave the file written
    // before as it was, which the last read checks.
    EXPECT_THROW(WriteSequenceFile(dir.filePath(QStringLiteral("no/such/folder/s.json")), kList), SequenceFileError);
    EXPECT_EQ(ReadSequenceFile(path), kList);
}

}  // namespace
}  // namespace orvalis::app
