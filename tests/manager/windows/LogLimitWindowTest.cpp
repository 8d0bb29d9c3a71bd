// The console under a flood far beyond its log's limit: the window holds
// the newest entries only and its memory stays flat, the log says once that
// the oldest entries leave, the file log keeps every byte, and find, copy and
// the accessible text work on what the window holds.

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "LoopbackPeer.h"
#include "../../support/Sanitized.h"
#include "../../support/ErrorBoxes.h"
#include "app/Questions.h"
#include "core/LogLimit.h"
#include "platform/LogBlocks.h"
#include "system/Memory.h"
#include "windows/LogView.h"
#include "windows/untPrincipal.h"

namespace orvalis::manager {
namespace {

constexpr std::uint64_t kMiB = LogLimit::kMiB;

// The process's resident memory, from /proc.
std::uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

std::string LineOf(int n) {
    char line[80];
    std::snprintf(line, sizeof line, "Linha %07d: E;1S;1;2S;0;3S;1;4S;0;5S;1;6S;0;7S;1;8S;0\r\n", n);
    return line;
}

TEST(LogLimitWindow, AFloodBeyondTheLimitKeepsTheNewestAndTheFileEverything) {
    system::ReturnLargeBuffersToTheSystem();
    std::vector<QString> boxes;
    const auto previous = app::SetResponder(
        orvalis::testsupport::ErrorBoxes([&](const QString&, const QString& text) { boxes.push_back(text); }));
    QTemporaryDir dir;
    const QString file = dir.filePath("console.log");
    testsupport::LoopbackPeer peer;
    constexpr int kLimitMiB = 4;
    std::string flood;
    for (int n = 0; flood.size() < 48 * kMiB; ++n) flood += LineOf(n);
    {
        TForm1 form;
        form.show();
        form.SetLogLimit(kLimitMiB);
        form.StartFileLog(file);
        form.findChild<QLineEdit*>(QStringLiteral("medt1"))->setText(QStringLiteral("127.0.0.1"));
        form.findChild<QLineEdit*>(QStringLiteral("medt2"))->setText(QString::number(peer.Port()));
        form.btn1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Log().EntryCount() >= 4 && peer.Accept(); }, 5000));
        const TrafficLog& log = form.Log();
        // The board closes once it has sent everything: the window logs the
        // end after the last bytes.
        std::thread sender([&] {
            peer.Send(flood);
            peer.Close();
        });
        std::uint64_t most = 0;
        std::uint64_t residentAtTwice = 0;
        const bool all = QTest::qWaitFor(
            [&] {
                most = std::max(most, log.HeldBytes());
                // Sampled once some twice the limit's lines have left the log.
                if (residentAtTwice == 0 && log.LinesDropped() * 59 >= 2 * kLimitMiB * kMiB)
                    residentAtTwice = ResidentBytes();
                const std::size_t n = log.EntryCount();
                return n > 0 && log.EntryAt(n - 1) == "[Info] Disconnect...";
            },
            60000);
        sender.join();
        ASSERT_TRUE(all) << "the flood's end never came";
        const std::uint64_t residentAtEnd = ResidentBytes();
        std::printf("log held at most %.1f MiB; resident %.1f MiB once twice the limit had left, %.1f MiB at the end\n",
                    double(most) / kMiB, double(residentAtTwice) / kMiB, double(residentAtEnd) / kMiB);
        EXPECT_TRUE(boxes.empty());

        // Flat: the log within its limit all along, and the process grown by
        // less than the flood that came after the log was twice its limit.
        EXPECT_LE(most, kLimitMiB * kMiB);
        ASSERT_GT(residentAtTwice, 0u);
        if (!orvalis::testsupport::kSanitized)
            EXPECT_LT(residentAtEnd, residentAtTwice + 12 * kMiB)
                << "at twice the limit " << residentAtTwice / kMiB << " MiB, at the end " << residentAtEnd / kMiB
                << " MiB";
        // The window holds the newest entries only.
        EXPECT_EQ(log.EntryAt(0).find("[Info] Lookup..."), std::string::npos);
        EXPECT_EQ(log.Text().find("Linha 0000000"), std::string::npos);

        // Find, copy and the accessible text on what the window holds.
        auto* view = form.findChild<LogView*>(QStringLiteral("mmo1"));
        ASSERT_NE(view, nullptr);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->Find(QStringLiteral("Linha 0000000")));
        const QString held = QString::fromLatin1(log.LineAt(log.LineCount() / 2));
        ASSERT_TRUE(view->Find(held));
        EXPECT_EQ(view->SelectedText(), held);
        view->SelectAll();
        view->Copy();
        const QString shown = view->ShownText();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->textInterface(), nullptr);
        EXPECT_EQ(accessible->textInterface()->characterCount(), shown.size());
        EXPECT_EQ(accessible->textInterface()->text(0, 200), shown.left(200));
    }  // the window closes its file log once every entry is in it

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(kept.readAll());
    std::uint64_t counted = 0;
    static const QRegularExpression receive(QStringLiteral("\\[Info\\] Receive: ([0-9]+) bytes"));
    for (auto match = receive.globalMatch(text); match.hasNext();) counted += match.next().captured(1).toULongLong();
    EXPECT_EQ(counted, flood.size());
    EXPECT_EQ(text.count(QStringLiteral("Linha 0000000:")), 1);
    const QString notice = QString::fromLatin1(logentry::LimitReached(kLimitMiB).substr(7));
    EXPECT_EQ(text.count(notice), 1) << "the announcement, once";
    app::SetResponder(previous);
}

}  // namespace
}  // namespace orvalis::manager
