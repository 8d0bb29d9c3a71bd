// The sequences file at sizes far beyond a hand-made one: a file above the
// limit is refused with a message (and kept as it is), the window opens at
// once on 20,000 sequences, and an edit there costs what it changes, not the
// whole list.

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>

#include "../../support/ErrorBoxes.h"
#include "../../support/Sanitized.h"
#include "app/Questions.h"
#include "qtcore/SequenceFile.h"
#include "platform/SequenceStore.h"
#include "windows/SequenceWindow.h"
#include "windows/untPrincipal.h"

namespace orvalis::manager {
namespace {

using sequence::Sequence;
using sequence::Step;

std::vector<Sequence> ManySequences(int count) {
    std::vector<Sequence> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(
            {"Sequ\xC3\xAAncia " + std::to_string(i),
             {Step::Command("E;" + std::to_string(i % 8 + 1) + "S;L;"), Step::Pause(100), Step::Wait("OK", 2000)}});
    return list;
}

class SequenceSizes : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        previous_ = app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { boxes.push_back(text); }));
        path = dir.filePath(QStringLiteral("sequencias.json"));
    }
    void TearDown() override {
        form.reset();
        app::SetResponder(previous_);
    }
    // The console on the file at `path`, with its sequences window open on
    // the sequence of `row` (-1: none).
    SequenceWindow* OpenWindow(int row) {
        form = std::make_unique<TForm1>();
        form->OpenSequences(path);
        form->show();
        SequenceWindow* window = form->ShowSequences();
        if (row >= 0) window->findChild<QListWidget*>(QStringLiteral("lstSEQUENCIAS"))->setCurrentRow(row);
        return window;
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TForm1> form;
    std::vector<QString> boxes;

private:
    app::Responder previous_;
};

TEST_F(SequenceSizes, TwentyThousandSequencesOpenAtOnceAndNovaCostsWhatItChanges) {
    app::WriteSequenceFile(path, ManySequences(20'000));
    QElapsedTimer clock;
    clock.start();
    SequenceWindow* window = OpenWindow(-1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const qint64 open = clock.elapsed();
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lstSEQUENCIAS"));
    ASSERT_EQ(list->count(), 20'000);
    list->setCurrentRow(10'000);
    // Three in a row, the quickest counted (the machine may be busy with
    // other tests).
    qint64 nova = 1'000'000;
    for (int k = 0; k < 3; ++k) {
        window->findChild<QLineEdit*>(QStringLiteral("edtNOME"))->setText(QStringLiteral("Nova %1").arg(k));
        clock.restart();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnNOVA")), Qt::LeftButton);
        nova = std::min(nova, clock.elapsed());
    }
    std::printf("open %lld ms, Nova %lld ms\n", static_cast<long long>(open), static_cast<long long>(nova));
    ASSERT_EQ(list->count(), 20'003);
    EXPECT_EQ(list->item(20'002)->text(), QStringLiteral("Nova 2"));
    EXPECT_EQ(list->currentRow(), 20'002);
    if (!orvalis::testsupport::kSanitized) {
        EXPECT_LT(open, 1000);
        EXPECT_LT(nova, 50);
    }
    // The file is what the whole list gives, byte for byte.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == app::SerializeSequences(form->Sequences().List()));
}

// A command of 10 MB: the window opens at once, its row shows the command's
// start and its length.
TEST_F(SequenceSizes, ATenMegabyteCommandOpensAtOnce) {
    const std::string huge(10'000'000, 'E');
    app::WriteSequenceFile(path, {{"Grande", {Step::Command(huge)}}});
    // Three opens, the quickest counted (the machine may be busy with other
    // tests).
    qint64 quickest = 1'000'000;
    SequenceWindow* window = nullptr;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer clock;
        clock.start();
        window = OpenWindow(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        quickest = std::min(quickest, clock.elapsed());
    }
    std::printf("open %lld ms\n", static_cast<long long>(quickest));
    if (!orvalis::testsupport::kSanitized) EXPECT_LT(quickest, 1000);
    auto* steps = window->findChild<QListWidget*>(QStringLiteral("lstPASSOS"));
    ASSERT_EQ(steps->count(), 1);
    EXPECT_EQ(steps->item(0)->text(), QString(200, u'E') + u"\u2026 (10000000 bytes)"_qs);
    EXPECT_EQ(form->Sequences().List().front().steps.front().text, huge) << "kept whole";
}

// Beyond 16 MiB: a file is refused unread, kept where it is and never
// overwritten; a change that would make the file larger is refused.
TEST_F(SequenceSizes, SixteenMebibytesAtTheMost) {
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(app::SerializeSequences({{"A", {Step::Command(std::string(17 << 20, 'x'))}}}));
    }
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    form = std::make_unique<TForm1>();
    form->OpenSequences(path);
    const auto entries = form->Log().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_THAT(entries[0],
                ::testing::HasSubstr("mais de 16 MiB (" + std::to_string(before.size()) + " bytes); recusado"));
    EXPECT_TRUE(form->Sequences().List().empty());
    SequenceWindow* window = form->ShowSequences();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnNOVA")), Qt::LeftButton);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == before) << "neither set aside nor overwritten";
    EXPECT_FALSE(QFile::exists(path + u".danificado"_qs));

    // A list that would pass the limit: the change is refused, the file stays.
    const QString small = dir.filePath(QStringLiteral("outro.json"));
    const std::vector<Sequence> nine{{"Nove", {Step::Command(std::string(9 << 20, 'y'))}}};
    app::WriteSequenceFile(small, nine);
    SequenceStore store;
    ASSERT_FALSE(store.Open(small).has_value());
    std::vector<Sequence> two = nine;
    two.push_back({"Outra", nine[0].steps});
    EXPECT_THROW(store.Set(two), app::SequenceFileTooLarge);
    EXPECT_THROW(store.Insert(1, {"Outra", nine[0].steps}), app::SequenceFileTooLarge);
    EXPECT_EQ(store.List(), nine);
    EXPECT_EQ(app::ReadSequenceFile(small), nine);
}

}  // namespace
}  // namespace orvalis::manager
