#pragma once
// Runs the board peer (tests/peer/board_peer.py), or the board simulator
// with its own options, as a child process for an end-to-end test.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gmock/gmock.h>

namespace orvalis::testsupport {

class BoardPeer {
public:
    // fixtureJson: a JSON list of boards; args: further options of the peer;
    // netnsPid: when given, the peer runs in the network namespace of that
    // process (a board namespace of scripts/adapter-topology).
    explicit BoardPeer(const QByteArray& fixtureJson, QStringList args = {}, const QString& netnsPid = {}) {
        QFile fixture(dir_.filePath("boards.json"));
        fixture.open(QIODevice::WriteOnly);
        fixture.write(fixtureJson);
        fixture.close();
        Start(
            QStringList{QStringLiteral(ORVALIS_BOARD_PEER), "--fixture", fixture.fileName(), "--log", LogPath()} + args,
            netnsPid);
    }
    // The simulator with simulatorArgs (its control commands and log on),
    // in the namespace of netnsPid when given.
    static std::unique_ptr<BoardPeer> Simulator(const QStringList& simulatorArgs, const QString& netnsPid = {}) {
        std::unique_ptr<BoardPeer> peer(new BoardPeer);
        peer->Start(
            QStringList{QStringLiteral(ORVALIS_SIMULATOR), "--control", "--log", peer->LogPath()} + simulatorArgs,
            netnsPid);
        return peer;
    }
    ~BoardPeer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(2000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
    }

    // Waits for the peer's "ready" line and reads its ports from it.
    bool WaitReady() {
        const bool ok = QTest::qWaitFor(
            [&] {
                out_ += process_.readAllStandardOutput();
                return out_.contains('\n') || process_.state() == QProcess::NotRunning;
            },
            5000);
        const auto m = QRegularExpression("ready udp=(\\d+) tcp=(\\d+)").match(QString::fromLatin1(out_));
        if (!ok || !m.hasMatch()) return false;
        udpPort = m.captured(1).toUShort();
        tcpPort = m.captured(2).toUShort();
        return true;
    }

    // Sends a control command and waits until the peer has carried it out.
    bool Command(const QByteArray& command) {
        process_.write(command + "\n");
        const QByteArray done = "done " + command.split(' ').front();
        return QTest::qWaitFor(
            [&] {
                out_ += process_.readAllStandardOutput();
                return out_.contains(done);
            },
            5000);
    }

    QString LogPath() const { return dir_.filePath("peer.log"); }
    QStringList Log() const {
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the log holds the line.
    bool WaitLogged(const QString& line, int timeoutMs = 3000) const {
        return QTest::qWaitFor([&] { return Log().contains(line); }, timeoutMs);
    }

    std::uint16_t udpPort = 0;
    std::uint16_t tcpPort = 0;

private:
    BoardPeer() = default;
    void Start(const QStringList& args, const QString& netnsPid = {}) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (netnsPid.isEmpty())
            process_.start("python3", args);
        else
            process_.start("nsenter", QStringList{"--net=/proc/" + netnsPid + "/ns/net", "python3"} + args);
    }

    QTemporaryDir dir_;
    QProcess process_;
    QByteArray out_;
};

}  // namespace orvalis::testsupport
