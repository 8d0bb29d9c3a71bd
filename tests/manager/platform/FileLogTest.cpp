// The file log's lines and mark on each system's style: Windows' CR LF and
// UTF-8 byte order mark (once, at the start of a new file), POSIX's LF.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FileLog.h"
#include "platform/FileLogLines.h"

#include <atomic>
#include <string>
#include <vector>

namespace orvalis::manager {
namespace {

struct Style {
    const char* name;
    app::TextFileStyle style;
    QByteArray mark;
    QByteArray end;
};

TEST(FileLog, EachSystemsLineEndsAndMark) {
    const std::vector<Style> styles = {
        {"Windows", app::TextFileStyle::Windows(), "\xEF\xBB\xBF", "\r\n"},
        {"POSIX", app::TextFileStyle::Posix(), "", "\n"},
    };
    for (const Style& s : styles) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("registro ação.log"));
        {
            FileLog log(s.style);
            QString reason;
            ASSERT_TRUE(log.Open(path, &reason)) << s.name << reason.toStdString();
            ASSERT_TRUE(log.Write("[Txd] a\xE7\xE3o\r\n", 0, &reason)) << s.name;
            log.Close();
            // Opened again, it appends: no second mark.
            ASSERT_TRUE(log.Open(path, &reason)) << s.name;
            ASSERT_TRUE(log.Write("[Info] fim", 0, &reason)) << s.name;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << s.name;
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.startsWith(s.mark)) << s.name;
        const QList<QByteArray> lines = bytes.mid(s.mark.size()).split('\n');
        // "ação" with CR LF, its empty line, "fim", and after the last end nothing.
        ASSERT_EQ(lines.size(), 4) << s.name << " " << bytes.toStdString();
        EXPECT_TRUE(lines[0].endsWith(" [Txd] ação" + s.end.chopped(1))) << s.name << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(" [Txd] " + s.end.chopped(1))) << s.name;
        EXPECT_TRUE(lines[2].endsWith(" [Info] fim" + s.end.chopped(1))) << s.name;
        EXPECT_EQ(lines[3], "") << s.name;
        EXPECT_EQ(bytes.count("\xEF\xBB\xBF"), s.mark.isEmpty() ? 0 : 1) << s.name;
        EXPECT_EQ(bytes.count('\r'), s.end.size() == 2 ? 3 : 0) << s.name;
    }
}

// Short entries (written before Write returns) and long ones (written by the
// log's own threads) mixed: after Flush the file holds each, in order.
TEST(FileLog, ShortAndLongEntriesInTheOrderGiven) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mixed.log"));
    const auto style = app::TextFileStyle::Posix();
    std::vector<std::string> entries;
    for (int i = 0; i < 60; ++i) {
        const std::size_t size = i % 3 == 0 ? 300000 : i % 3 == 1 ? 20 : 5000;
        std::string e = "[Rxd] " + std::to_string(i) + ";";
        for (std::size_t k = 0; e.size() < size; ++k) e += k % 97 == 96 ? '\n' : static_cast<char>('a' + k % 26);
        entries.push_back(e);
    }
    QByteArray expected;
    FileLog log(style);
    QString reason;
    ASSERT_TRUE(log.Open(path, &reason)) << reason.toStdString();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view e = entries[i];
        // Some in two pieces, as a Read's bytes come.
        ASSERT_TRUE(i % 2 ? log.Write(e.substr(0, 6), e.substr(6), 1000, &reason) : log.Write(e, 1000, &reason));
        expected += FileLogLines(e, 1000, style);
    }
    ASSERT_TRUE(log.Flush(&reason)) << reason.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == expected);
    log.Close();
    EXPECT_FALSE(log.IsOpen());
}

// A long entry that fails on the log's writing thread: it says so, Flush
// gives the system's reason and closes the log, and nothing after it is
// written.
TEST(FileLog, AFailureOnItsThreadIsToldAndStopsTheLog) {
#if defined(__linux__)
    FileLog log(app::TextFileStyle::Posix());
    std::atomic<int> told{0};
    log.onFailure = [&] { ++told; };
    QString reason;
    ASSERT_TRUE(log.Open(QStringLiteral("/dev/full"), &reason)) << reason.toStdString();
    const std::string entry = "[Rxd] " + std::string(100000, 'x');
    ASSERT_TRUE(log.Write(entry, 0, &reason));  // handed to the thread
    EXPECT_FALSE(log.Flush(&reason));
    EXPECT_EQ(reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(told.load(), 1);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write(entry, 0, &reason));
    EXPECT_FALSE(log.Flush(&reason));
#else
    GTEST_SKIP() << "needs /dev/full";
#endif
}

}  // namespace
}  // namespace orvalis::manager
