// The file log's lines and mark on each system's style: Windows' CR LF and
// UTF-8 byte order mark (once, at the start of a new file), POSIX's LF.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FileLog.h"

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

}  // namespace
}  // namespace orvalis::manager
