// A full segment answering at once, and many discovery cycles.
//
// 1. 255 boards answer one request in the same instant: 255 separate 65-byte
//    datagrams back to back. Over 20 cycles every reply must be listed, and
//    the median time from the last datagram to the complete list must be
//    within one frame (16 ms); a bare recvfrom loop draining the same burst
//    is measured beside it in every cycle.
// 2. 1,000 cycles of 255 answers each leave memory flat.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "BenchSupport.h"
#include "protocol/Codec.h"
#include "discovery/untAguarde.h"
#include "discovery/untPrincipal.h"
#include "../tests/support/ReplyRecord.h"

using namespace orvalis::config;
using namespace orvalis::bench;

namespace {

constexpr int kBoards = 255;
constexpr double kFrameMs = 16;

std::string Reply(int board) {
    const int b = board & 0xFF;
    return orvalis::testsupport::ReplyRecord({{5, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, b}}, {29, {10, 0, 0, b}}});
}

int UdpSocket(std::uint16_t port, std::uint16_t* bound = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    if (bound) *bound = ntohs(a.sin_port);
    return fd;
}

// Sends the 255 replies back to back; returns the time of the last send.
double Burst(int fd, std::uint16_t port, const std::vector<std::string>& replies) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    for (const auto& r : replies) ::sendto(fd, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return NowMs();
}

// The baseline: a bare socket with the same receive buffer; the burst is sent
// while nobody reads, then a recvfrom loop drains it. Returns the time from
// the last send to the last datagram.
double BareDrain(const std::vector<std::string>& replies, int* received) {
    std::uint16_t port = 0;
    const int rx = UdpSocket(0, &port);
    const int size = 4 * 1024 * 1024;
    if (::setsockopt(rx, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const int tx = UdpSocket(0);
    const double lastSend = Burst(tx, port, replies);
    char buffer[8192];
    int count = 0;
    double last = 0;
    while (count < kBoards) {
        pollfd p{rx, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        if (::recvfrom(rx, buffer, sizeof buffer, 0, nullptr, nullptr) >= 0) ++count;
        last = NowMs();
    }
    ::close(rx);
    ::close(tx);
    *received = count;
    return last - lastSend;
}

// Runs the event loop (as the program does) until done() holds; returns the
// time it first held, or 0 on timeout. done() is looked at every millisecond.
template <typename Done>
double RunUntil(Done done, int timeoutMs) {
    QEventLoop loop;
    double at = 0;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) {
            at = NowMs();
            loop.quit();
        }
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return at;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::vector<std::string> replies;
    for (int b = 1; b <= kBoards; ++b) replies.push_back(Reply(b));
    bool allPass = true;

    std::uint16_t sinkPort = 0;
    const int sink = UdpSocket(0, &sinkPort);  // where the windows' requests go

    // ---------------------------------------------------------- the burst
    {
        const TimeLimit limit("burst", 90);
        DeviceState state;
        TfrmPrincipal window(state, EndpointAddresses{"127.0.0.1", sinkPort, 0});
        TfrmAguarde aguarde(&window);
        window.SetWaitDialog(&aguarde);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        const std::uint16_t port = window.IdUDPServer1().Port();
        const int tx = UdpSocket(0);

        std::vector<double> programMs, bareMs;
        int worstRows = kBoards, worstBare = kBoards;
        for (int cycle = 0; cycle < 20; ++cycle) {
            window.btnAtualizarClick();
            // The burst arrives while the UI thread is busy (it is sending).
            const double lastSend = Burst(tx, port, replies);
            const double complete = RunUntil(
                [&] {
                    return state.TotalEquipamentos == kBoards && window.vlstedtrEquipamentos->rowCount() == kBoards;
                },
                5000);
            QTest::qWait(50);  // late replies, if any, would show here
            worstRows = std::min(worstRows, window.vlstedtrEquipamentos->rowCount());
            if (complete > 0) programMs.push_back(complete - lastSend);

            int received = 0;
            bareMs.push_back(BareDrain(replies, &received));
            worstBare = std::min(worstBare, received);
        }
        ::close(tx);

        allPass &= Report("burst: no reply lost (20 cycles)", worstRows == kBoards,
                          Format("fewest rows %.0f of 255 (bare socket: %.0f)", worstRows, worstBare));
        // The target is absolute: within one frame (16 ms) of the last
        // datagram. The bare drain takes well under a millisecond, so its
        // ratio mostly says how busy the machine is; it is shown beside.
        const double program = Median(programMs), bare = Median(bareMs);
        const double ratio = bare > 0 ? program / bare : 0;
        allPass &= Report("burst: last datagram to complete list", programMs.size() == 20 && program <= kFrameMs,
                          "median " + Format("%.2f ms (target <= %.0f ms); ", program, kFrameMs) +
                              Spread(programMs, "ms") + "; bare recvfrom " + Spread(bareMs, "ms", "%.3f") +
                              Format("; %.1fx the bare median", ratio));
        // What one hand-over and one reply cost.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i) {
            window.btnAtualizarClick();
            for (const auto& r : replies) window.IdUDPServer1UDPRead(r);
        }
        const double perReply = static_cast<double>(t.nsecsElapsed()) / 1e3 / (20.0 * kBoards);
        Note("burst: reply handler per datagram", Format("%.1f us (decode, slot, row), %.1f us per datagram end to end",
                                                         perReply, program * 1000 / kBoards));
    }

    // -------------------------------------------------------- many cycles
    {
        const TimeLimit limit("1000 cycles of 255 answers", 90);
        DeviceState state;
        TfrmPrincipal window(state, EndpointAddresses{"127.0.0.1", sinkPort, 0});
        TfrmAguarde aguarde(&window);
        window.SetWaitDialog(&aguarde);
        auto cycles = [&](int n) {
            for (int c = 0; c < n; ++c) {
                window.btnAtualizarClick();
                for (const auto& r : replies) window.IdUDPServer1UDPRead(r);
                QCoreApplication::processEvents();
            }
        };
        cycles(100);
        const long after100 = StatusKb("VmRSS");
        cycles(900);
        const long after1000 = StatusKb("VmRSS");
        const double growth = static_cast<double>(after1000 - after100);
        allPass &= Report("1000 cycles of 255 answers: memory flat", growth < 1024,
                          Format("RSS %.0f kB after 100 cycles, %.0f kB after 1000 (%+.0f kB)",
                                 static_cast<double>(after100), static_cast<double>(after1000), growth));
    }
    ::close(sink);
    return allPass ? 0 : 1;
}
