// The continuous file log the console keeps ("Gravar em arquivo…"): every
// byte in order, a failing file, a full disk and a killed console.
#include "ConsoleFixture.h"
#include "app/ErrorBox.h"
#include "windows/Ask.h"
#include "windows/LogView.h"
#include "windows/untPrincipal.h"

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include <limits>
#include <thread>

namespace orvalis::manager {
namespace {

using ::testing::ElementsAre;
using testsupport::Answers;
using testsupport::ChooseInLogMenu;
using testsupport::Console;
using testsupport::kNotConnected;
using testsupport::kWait;

// ---- the continuous file log ----

struct FileLine {
    std::string time;  // "2026-12-22 14:03:07.412"
    std::string kind;  // "[Info]", "[Txd]", "[Rxd]"
    QString text;
};

// The file, line by line; fails the test on a line of another form.
std::vector<FileLine> ReadFileLog(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    std::vector<FileLine> lines;
    if (all.isEmpty()) return lines;
    EXPECT_TRUE(all.endsWith('\n')) << "the file ends inside a line";
    const QRegularExpression form(
        u"^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (\\[Info\\]|\\[Txd\\]|\\[Rxd\\]) (.*)$"_qs);
    for (const QByteArray& line : all.left(all.size() - 1).split('\n')) {
        const auto m = form.match(QString::fromUtf8(line));
        if (!m.hasMatch()) {
            ADD_FAILURE() << "line of another form: " << line.left(80).toStdString();
            break;
        }
        lines.push_back({m.captured(1).toStdString(), m.captured(2).toStdString(), m.captured(3)});
    }
    return lines;
}

// The bytes received, put together again from the file's "[Rxd] " lines
// (each piece follows its "[Info] Receive: N bytes" line). The bytes sent
// hold no lone CR or LF, so the rendering can be undone. A file cut short
// may end between a piece's two entries.
std::string ReceivedIn(const std::vector<FileLine>& lines) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != "[Info]" || !lines[i].text.startsWith(u"Receive: "_qs)) continue;
        const std::size_t count = lines[i].text.mid(9).section(u' ', 0, 0).toULongLong();
        const std::size_t before = bytes.size();
        bool first = true;
        for (++i; i < lines.size() && lines[i].kind == "[Rxd]"; ++i, first = false) {
            if (!first) bytes += bytes.empty() || bytes.back() != '\r' ? "\r\n" : "\n";
            for (const QChar c : lines[i].text) bytes += c == QChar(0x240D) ? '\r' : static_cast<char>(c.unicode());
        }
        if (i == lines.size() && first) break;
        --i;
        EXPECT_EQ(bytes.size() - before, count) << "piece at line " << i;
    }
    return bytes;
}

std::string FloodOf(std::size_t size) {
    std::string flood;
    for (int n = 0; flood.size() < size; ++n) {
        std::string line = "B91B95;ES;" + std::to_string(n) + ";";
        line.resize(98, 'x');
        flood += line + "\r\n";
    }
    return flood;
}

TEST_F(Console, FileLogHoldsEveryByteAndCommandInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"console.log"_qs);
    Answers answers([&](const QString& caption) { return caption == u"Gravar em arquivo"_qs ? path : QString(); });
    LogView* log = Get<LogView>("mmo1");
    ChooseInLogMenu(log, u"Gravar em arquivo…"_qs);
    ASSERT_TRUE(form->FileLogOn());
    QMenu* menu = log->ContextMenu();
    EXPECT_TRUE(menu->actions().last()->isChecked());  // the tick while on

    ConnectToPeer();
    const std::vector<const char*> buttons = {"btnLIGREL", "btnDESREL", "btnLERTODENT", "btnENVIAR"};
    for (const char* b : buttons) Click(b);
    const std::string flood = FloodOf(16u << 20);
    std::thread sender([&] { peer.Send(flood); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::size_t got = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryStart(i, 6) == "[Rxd] ") got += form->Log().EntryLength(i) - 6;
            return got >= flood.size();
        },
        60000));
    sender.join();
    Click("btnLIGREL");
    ChooseInLogMenu(log, u"Gravar em arquivo…"_qs);  // again: stops
    EXPECT_FALSE(form->FileLogOn());
    EXPECT_FALSE(log->ContextMenu()->actions().last()->isChecked());
    Click("btnDESREL");  // not written any more

    const std::vector<FileLine> lines = ReadFileLog(path);
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_LE(lines[i - 1].time, lines[i].time) << "line " << i;
    EXPECT_EQ(lines.front().text, u"Lookup..."_qs);
    EXPECT_TRUE(ReceivedIn(lines) == flood);
    std::vector<QString> sent;
    for (const FileLine& l : lines)
        if (l.kind == "[Txd]") sent.push_back(l.text);
    EXPECT_THAT(sent, ElementsAre(u"B91B95;E;1S;L;"_qs, QString(), u"B91B95;E;1S;D;"_qs, QString(), u"B91B95;L;TE;"_qs,
                                  QString(), u"B91B95;E;1S;I;"_qs, QString(), u"B91B95;E;1S;L;"_qs, QString()));
}

// A write that fails stops the file log with one box; the window goes on.
TEST_F(Console, FailingFileLogShowsOneBoxAndStops) {
    struct Row {
        const char* name;
        QString path;
        bool removeIt;
        QString reason;
    };
    QTemporaryDir dir;
    const std::vector<Row> rows = {
        {"the file removed", dir.filePath(u"gone.log"_qs), true, u"o arquivo não existe mais"_qs},
        {"a full disk", u"/dev/full"_qs, false, u"No space left on device"_qs}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        form->StartFileLog(row.path);
        ASSERT_TRUE(form->FileLogOn());
        if (row.removeIt) {
            ASSERT_TRUE(QFile::remove(row.path));
        }
        Click("btnLIGREL");
        Click("btnLIGREL");
        // The box comes once the handler that logged is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kWait));
        Click("btnLIGREL");
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(
            boxes[0].startsWith(u"Falha ao gravar o registro em \""_qs + row.path + u"\": "_qs + row.reason + u"."_qs))
            << boxes[0].toStdString();
        EXPECT_FALSE(form->FileLogOn());
        EXPECT_FALSE(Get<LogView>("mmo1")->ContextMenu()->actions().last()->isChecked());
        EXPECT_EQ(Entries().back(), kNotConnected);  // still logging in the window
    }
    // A file that cannot be opened says so at once.
    boxes.clear();
    form->StartFileLog(dir.filePath(u"no/such/dir/x.log"_qs));
    EXPECT_FALSE(form->FileLogOn());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(u"Não foi possível abrir"_qs));
}

// Every "[Info] Receive: N bytes" entry is followed at once by its "[Rxd] "
// entry of N bytes.
void ExpectEachReceiveBeforeItsData(const std::vector<std::string>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind("[Info] Receive: ", 0) != 0) continue;
        ASSERT_LT(i + 1, all.size());
        ASSERT_EQ(all[i + 1].substr(0, 6), "[Rxd] ") << "entry " << i + 1;
        ASSERT_EQ(std::to_string(all[i + 1].size() - 6) + " bytes", all[i].substr(16)) << "entry " << i;
    }
}

// A file log that fails on a "Receive" entry (its file removed just before
// the peer's lines come): the box stands in for a modal one, and while it
// is up the lines keep coming. They come after that entry's data.
TEST_F(Console, AFailingFileLogKeepsTheLogsOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"order.log"_qs);
    std::size_t arrivedWhileUp = 0;
    const auto previous = app::SetResponder(orvalis::testsupport::ErrorBoxes([&](const QString&, const QString& text) {
        boxes.push_back(text);
        const std::size_t before = form->Log().EntryCount();
        static_cast<void>(QTest::qWaitFor([&] { return form->Log().EntryCount() >= before + 6; }, 3000));
        arrivedWhileUp = form->Log().EntryCount() - before;
    }));
    form->StartFileLog(path);
    ConnectToPeer();
    ASSERT_TRUE(QFile::remove(path));
    const std::string flood = FloodOf(4u << 20);
    std::thread sender([&] { peer.Send(flood); });
    const bool all = QTest::qWaitFor(
        [&] {
            std::size_t got = 0;
            for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
                if (form->Log().EntryStart(i, 6) == "[Rxd] ") got += form->Log().EntryLength(i) - 6;
            return got >= flood.size();
        },
        60000);
    sender.join();
    app::SetResponder(previous);
    ASSERT_TRUE(all);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(arrivedWhileUp, 6u);  // the lines did come while the box was up
    ExpectEachReceiveBeforeItsData(Entries());
}

// The file log on a small filesystem of the test's own (ORVALIS_FULL_DISK:
// a tiny tmpfs) that fills up. The box stands in for a modal one: while it
// is up, the peer's lines keep coming.
//  1. The disk is full when a flood starts: the first "Receive" entry fails.
//     The window's log keeps every entry's lines together.
//  2. A little room, then a flood: an entry's write fails halfway. The file
//     still ends with a whole line.
//  3. Room again: a new file log on the same file goes on with whole lines.
// Each box carries the system's reason.
class FullDisk : public Console {
protected:
    void SetUp() override {
        disk = qEnvironmentVariable("ORVALIS_FULL_DISK");
        if (disk.isEmpty()) GTEST_SKIP() << "needs a small filesystem of its own (ORVALIS_FULL_DISK)";
        Console::SetUp();
    }
    // Writes the file `name` in pages, `size` bytes of it or until the disk is full.
    void Write(const QString& name, qint64 size) {
        QFile file(disk + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'x');
        for (qint64 done = 0; done < size;) {
            const qint64 n = file.write(page);
            if (n <= 0) break;
            done += n;
        }
    }
    std::string Received() const {
        std::string bytes;
        for (std::size_t i = 0; i < form->Log().EntryCount(); ++i)
            if (form->Log().EntryStart(i, 6) == "[Rxd] ") bytes += form->Log().EntryAt(i).substr(6);
        return bytes;
    }
    void Flood(const std::string& flood) {
        const std::size_t before = Received().size();
        std::thread sender([&] { peer.Send(flood); });
        const bool all = QTest::qWaitFor([&] { return Received().size() >= before + flood.size(); }, 60000);
        sender.join();
        ASSERT_TRUE(all);
    }
    QString disk;
};

TEST_F(FullDisk, KeepsTheOrderAndWholeLines) {
    const QString path = disk + u"/console.log"_qs;
    const auto previous = app::SetResponder(orvalis::testsupport::ErrorBoxes([&](const QString&, const QString& text) {
        boxes.push_back(text);
        const std::size_t before = form->Log().EntryCount();
        static_cast<void>(QTest::qWaitFor([&] { return form->Log().EntryCount() >= before + 6; }, 3000));
    }));
    const QString box = u"Falha ao gravar o registro em \""_qs + path + u"\": No space left on device."_qs;
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    ConnectToPeer();
    Write(u"spare"_qs, 8192);
    Write(u"fill"_qs, std::numeric_limits<qint64>::max());
    const std::string flood = FloodOf(512u << 10);
    Flood(flood);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, kWait));
    EXPECT_TRUE(boxes[0].startsWith(box)) << boxes[0].toStdString();
    EXPECT_FALSE(form->FileLogOn());
    ExpectEachReceiveBeforeItsData(Entries());
    EXPECT_TRUE(Received() == flood);

    ASSERT_TRUE(QFile::remove(disk + u"/spare"_qs));
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    Flood(flood);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, kWait));
    EXPECT_TRUE(boxes[1].startsWith(box)) << boxes[1].toStdString();
    const std::vector<FileLine> lines = ReadFileLog(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, u"Lookup..."_qs);

    ASSERT_TRUE(QFile::remove(disk + u"/fill"_qs));
    form->StartFileLog(path);
    ASSERT_TRUE(form->FileLogOn());
    Click("btnLIGREL");
    const std::vector<FileLine> after = ReadFileLog(path);
    ASSERT_GT(after.size(), lines.size());
    EXPECT_EQ(after.back().kind, "[Txd]");
    EXPECT_EQ(after[after.size() - 2].text, u"B91B95;E;1S;L;"_qs);
    EXPECT_EQ(boxes.size(), 2u);
    app::SetResponder(previous);
}

// The console killed in the middle of a flood, once what it had received so
// far was on screen: the file holds all of it, to the last line.
TEST_F(Console, KilledMidFloodTheFileHoldsWhatWasShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"killed.log"_qs);
    QProcess console;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    console.setProcessEnvironment(env);
    console.start(QString::fromUtf8(LOGGING_CONSOLE), {path, QString::number(peer.Port())});
    ASSERT_TRUE(console.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.Accept(); }, kWait));
    // The first half of a 16 MiB flood; the rest never comes.
    const std::string half = FloodOf(16u << 20).substr(0, 8u << 20);
    std::thread sender([&] { peer.Send(half); });
    std::size_t shownBytes = 0;
    QByteArray output;
    const bool allShown = QTest::qWaitFor(
        [&] {
            output += console.readAllStandardOutput();
            const qsizetype end = output.lastIndexOf('\n');
            const qsizetype last = output.lastIndexOf("shown ", end);
            if (last >= 0) shownBytes = output.mid(last + 6, end - last - 6).toULongLong();
            return shownBytes == half.size();
        },
        30000);
    sender.join();
    console.kill();
    ASSERT_TRUE(console.waitForFinished(5000));
    ASSERT_TRUE(allShown) << shownBytes;
    EXPECT_FALSE(output.contains("box ")) << output.toStdString();
    EXPECT_TRUE(ReceivedIn(ReadFileLog(path)) == half);
}

}  // namespace
}  // namespace orvalis::manager
