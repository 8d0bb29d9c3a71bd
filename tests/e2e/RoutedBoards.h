#pragma once
// The boards of scripts/routed-topology, one simulator in each board
// namespace: boards 1 and 2 (10.1.0.21, 10.1.0.22) answer a request to their
// own address to the sender, board 3 (10.1.0.23) answers by broadcast, board
// 4 (10.1.0.24) does not answer a request to its own address; each has its
// console on TCP port 2051, and the MAC address 02:10:00:00:00:0N.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "BoardPeer.h"

namespace orvalis::testsupport {

inline QString RoutedMac(int board) { return QString("02:10:00:00:00:%1").arg(board, 2, 10, QChar('0')); }

// Starts the four boards, their fleet files in `dir`; empty when one did
// not start.
inline std::vector<std::unique_ptr<BoardPeer>> StartRoutedBoards(const QTemporaryDir& dir) {
    const QStringList kinds[] = {{}, {}, {"--answer-to", "broadcast"}, {"--unicast", "ignore"}};
    std::vector<std::unique_ptr<BoardPeer>> boards;
    for (int n = 1; n <= 4; ++n) {
        const QString fleet = dir.filePath(QString("board%1.json").arg(n));
        QFile f(fleet);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(QString(R"([{"mac": "%1", "ip": "10.1.0.2%2", "gateway": "10.1.0.254"}])")
                    .arg(RoutedMac(n))
                    .arg(n)
                    .toUtf8());
        f.close();
        boards.push_back(BoardPeer::Simulator(
            QStringList{"--fleet", fleet, "--console-address", "0.0.0.0", "--quiet"} + kinds[n - 1],
            qEnvironmentVariable(QString("ORVALIS_NS_BOARD%1").arg(n).toLatin1())));
        if (!boards.back()->WaitReady()) return {};
    }
    return boards;
}

// The datagrams a board received, in hex.
inline QStringList ReceivedHex(const BoardPeer& board) {
    QStringList udp;
    for (const QString& line : board.Log())
        if (line.startsWith("udp ")) udp << line.section(' ', 2);
    return udp;
}

}  // namespace orvalis::testsupport
