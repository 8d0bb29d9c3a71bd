// The sequences file written from its sequences serialized one by one is the
// document a JSON writer makes of the whole list, byte for byte, so that a
// store that serializes only what changed writes the same file.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "qtcore/SequenceFile.h"

namespace orvalis::app {
namespace {

using sequence::Sequence;
using sequence::Step;

// The list as one QJsonDocument, indented.
QByteArray Whole(const std::vector<Sequence>& list) {
    QJsonArray sequences;
    for (const Sequence& s : list) {
        QJsonArray steps;
        for (const Step& step : s.steps) {
            if (step.kind == sequence::StepKind::Command)
                steps.append(QJsonObject{{"command", QString::fromLatin1(step.text)}});
            else if (step.kind == sequence::StepKind::Pause)
                steps.append(QJsonObject{{"pause_ms", qint64(step.milliseconds)}});
            else
                steps.append(
                    QJsonObject{{"wait", QString::fromLatin1(step.text)}, {"timeout_ms", qint64(step.milliseconds)}});
        }
        sequences.append(QJsonObject{{"name", QString::fromStdString(s.name)}, {"steps", steps}});
    }
    return QJsonDocument(QJsonObject{{"format", "orvalis-sequences"}, {"version", 1}, {"sequences", sequences}})
        .toJson(QJsonDocument::Indented);
}

TEST(SequenceFilePieces, TheJoinedPiecesAreTheWholeDocument) {
    const std::vector<std::vector<Sequence>> lists{
        {},
        {{"Vazia", {}}},
        {{"A \"1\"", {Step::Command("E;1S;L;"), Step::Pause(5), Step::Wait("OK\\n", 7)}},
         {"Relés ✓", {Step::Command("x\ty")}},
         {"C", {}}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        EXPECT_EQ(SerializeSequences(list), Whole(list));
        std::vector<QByteArray> pieces;
        for (const Sequence& s : list) pieces.push_back(SerializeSequence(s));
        EXPECT_EQ(JoinSerializedSequences(pieces), Whole(list));
        EXPECT_EQ(ParseSequences(JoinSerializedSequences(pieces)), list);
    }
}

}  // namespace
}  // namespace orvalis::app
