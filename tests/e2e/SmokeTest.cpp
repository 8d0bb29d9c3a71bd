// The shipped programs as processes, on the offscreen platform inside the
// test's private network namespace: they start, OrvalisConfig broadcasts its
// discovery request, and both end cleanly when their main window closes
// (SIGTERM closes it).

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>

#include "../config/protocol/UdpPeer.h"

namespace {

QProcess* Start(const char* program, const QStringList& arguments = {}) {
    auto* process = new QProcess;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QString::fromUtf8(program), arguments);
    return process;
}

// Asks the program to close its main window and waits for a clean end.
void ExpectCleanEnd(QProcess& process) {
    ASSERT_EQ(process.state(), QProcess::Running) << "the program ended by itself";
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(Smoke, OrvalisConfigBroadcastsItsRequestAndEndsCleanly) {
    orvalis::config::testsupport::UdpPeer board(49400);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> process(Start(ORVALIS_CONFIG_PROGRAM));
    ASSERT_TRUE(process->waitForStarted(5000));
    const auto request = board.Receive(5000);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->bytes, "KT-XL");
    // The request leaves 1000 ms after the window is shown.
    EXPECT_LT(clock.elapsed(), 3000);
    ExpectCleanEnd(*process);
}

TEST(Smoke, OrvalisManagerStartsAndEndsCleanly) {
    std::unique_ptr<QProcess> process(Start(ORVALIS_MANAGER_PROGRAM));
    ASSERT_TRUE(process->waitForStarted(5000));
    // Still running a moment later: it did not fail at start.
    EXPECT_FALSE(process->waitForFinished(1500));
    ExpectCleanEnd(*process);
}

// "--log FILE" starts the program with its file log on: the file is made at
// start, before anything is logged, and kept.
TEST(Smoke, OrvalisManagerWithLogStartsItsFileLog) {
    QTemporaryDir dir;
    for (const QStringList& form :
         {QStringList{"--log", dir.filePath("a.log")}, QStringList{"--log=" + dir.filePath("b.log")}}) {
        const QString file = form.size() == 2 ? form[1] : form[0].mid(6);
        std::unique_ptr<QProcess> process(Start(ORVALIS_MANAGER_PROGRAM, form));
        ASSERT_TRUE(process->waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 5000)) << file.toStdString();
        ExpectCleanEnd(*process);
        EXPECT_TRUE(QFile::exists(file));
    }
}

}  // namespace
