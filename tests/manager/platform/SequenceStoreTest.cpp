// The console's store of sequences: read once, written through, and a file
// it cannot read kept aside, never overwritten.
#include "qtcore/SequenceFile.h"
#include "platform/SequenceStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace orvalis::manager {
namespace {

using sequence::Sequence;
using sequence::Step;

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a match
// with non-empty bytes also proves that the file is there.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it; a failed open ends this helper but not the test that
// called it. The QFile closes on return, so the bytes are on file before the store opens it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SequenceStore, NoFileMeansNoSequencesAndTheFirstChangeWritesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados/sequencias.json"));  // its folder made too
    SequenceStore store;
    EXPECT_EQ(store.Open(path), std::nullopt);
    EXPECT_TRUE(store.List().empty());
    EXPECT_FALSE(QFileInfo::exists(path));
    const std::vector<Sequence> list{{"a", {Step::Command("E;1S;I;"), Step::Pause(10)}}};
    store.Set(list);
    // Read straight after Set, while the store is still alive: the change may not wait for a close
    // or a destructor.
    EXPECT_EQ(app::ReadSequenceFile(path), list);

    SequenceStore again;  // the next start reads it back
    EXPECT_EQ(again.Open(path), std::nullopt);
    EXPECT_EQ(again.List(), list);
}

TEST(SequenceStore, AnUnreadableFileIsKeptAsideAndReportedOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sequencias.json"));
    Write(dir.filePath(QStringLiteral("sequencias.json.danificado")), "older");
    // Cut off inside a key, so the text is not complete JSON.
    Write(path, "{\"format\": \"orvalis-sequences\", \"version\": 1, \"seq");
    SequenceStore store;
    const auto notice = store.Open(path);
    ASSERT_TRUE(notice);
    const QString aside = path + QStringLiteral(".danificado.2");  // the first name was taken
    // Searching with rfind from position 0 can match only at the start, which makes this a prefix
    // test. The accented letters are expected as single bytes (\xEA, \xED), not as UTF-8 pairs.
    EXPECT_EQ(notice->rfind("[Info] Arquivo de sequ\xEAncias ileg\xEDvel (", 0), 0u) << *notice;
    EXPECT_NE(notice->find("; guardado como " + aside.toStdString()), std::string::npos) << *notice;
    EXPECT_EQ(Contents(aside), "{\"format\": \"orvalis-sequences\", \"version\": 1, \"seq");
    EXPECT_EQ(Contents(path + QStringLiteral(".danificado")), "older");
    EXPECT_TRUE(store.List().empty());

    store.Set({{"nova", {}}});  // a fresh file, the damaged one untouched
    EXPECT_EQ(app::ReadSequenceFile(path), (std::vector<Sequence>{{"nova", {}}}));
    EXPECT_EQ(Contents(aside), "{\"format\": \"orvalis-sequences\", \"version\": 1, \"seq");
    SequenceStore again;
    // The path now holds the file that Set wrote, so opening it has nothing to report.
    EXPECT_EQ(again.Open(path), std::nullopt) << "reported once";
}

}  // namespace
}  // namespace orvalis::manager
