// A console flood: a board sends 64 MiB as fast as loopback allows, in lines
// of about 100 bytes. The console must log every byte, stay responsive (a
// 10 ms timer's lateness), log the last megabyte as cheaply as the first,
// and keep its memory within 4x the logged bytes plus its idle footprint.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <malloc.h>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "BenchSupport.h"
#include "windows/ErrorBox.h"
#include "platform/Memory.h"
#include "windows/untPrincipal.h"

using namespace orvalis::manager;
using namespace orvalis::bench;

namespace {

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kMiB = 1u << 20;

// Accepts one connection and writes kTotal bytes of 100-byte lines.
class Flooder {
public:
    Flooder() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        socklen_t n = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~Flooder() {
        thread_.join();
        ::close(listen_);
    }
    std::uint16_t port = 0;
    std::atomic<bool> done{false};

private:
    void Run() {
        const int c = ::accept(listen_, nullptr, nullptr);
        std::string chunk;
        for (int line = 0; chunk.size() < 64 * 1024; ++line) {
            std::string l = "B91B95;ES;" + std::to_string(line) + ";";
            l.resize(98, 'x');
            chunk += l + "\r\n";
        }
        std::size_t sent = 0;
        while (sent < kTotal) {
            const std::size_t n = std::min(chunk.size(), kTotal - sent);
            const ssize_t w = ::send(c, chunk.data(), n, MSG_NOSIGNAL);
            if (w <= 0) break;
            sent += static_cast<std::size_t>(w);
        }
        done = true;
        ::shutdown(c, SHUT_WR);
        char b[64];
        while (::recv(c, b, sizeof b, 0) > 0) {
        }
        ::close(c);
    }
    int listen_ = -1;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    orvalis::manager::ReturnLargeBuffersToTheSystem();  // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    setErrorBoxObserver([](const QString&, const QString&) {});

    TForm1 form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    QTest::qWait(200);
    const long idleKb = StatusKb("VmRSS");

    Flooder flooder;
    form.findChild<QLineEdit*>("medt1")->setText("127.0.0.1");
    form.findChild<QLineEdit*>("medt2")->setText(QString::number(flooder.port));
    const double start = NowMs();
    form.findChild<QPushButton*>("btn1")->click();

    std::vector<double> lateness, mibAt;  // lateness of each 10 ms tick; time each MiB was complete
    std::size_t logged = 0, seen = 0;
    double lastTick = NowMs();
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = NowMs();
        lateness.push_back(now - lastTick - 10);
        lastTick = now;
        const auto& entries = form.log().entries();
        for (; seen < entries.size(); ++seen)
            if (entries[seen].rfind("[Rxd] ", 0) == 0) logged += entries[seen].size() - 6;
        while (mibAt.size() < logged / kMiB) mibAt.push_back(now);
        if (logged >= kTotal || now - start > 120000) loop.quit();
    });
    tick.start(10);
    loop.exec();
    const double end = NowMs();
    form.flushLog();
    QCoreApplication::processEvents();
    const long peakKb = StatusKb("VmHWM");

    bool allPass = true;
    allPass &= Report("flood: every byte logged", logged == kTotal,
                      Format("%.0f of %.0f bytes in %.1f s", static_cast<double>(logged), static_cast<double>(kTotal),
                             (end - start) / 1000));
    const double p99 = Percentile(lateness, 99);
    allPass &= Report("flood: 10 ms timer lateness p99", p99 < 100,
                      Format("p99 %.1f ms, max %.1f ms (target < 100 ms)", p99,
                             lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end())));
    if (mibAt.size() >= 4) {
        // The first and the last megabyte, each as the median of three.
        auto cost = [&](std::size_t k) { return mibAt[k] - (k == 0 ? start : mibAt[k - 1]); };
        const double first = Median({cost(1), cost(2), cost(3)});
        const std::size_t n = mibAt.size();
        const double last = Median({cost(n - 3), cost(n - 2), cost(n - 1)});
        allPass &= Report("flood: cost of the last MiB vs the first", last / first <= 1.5,
                          Format("%.1f ms vs %.1f ms per MiB: %.2fx (target <= 1.5x)", last, first, last / first));
    } else {
        allPass &= Report("flood: cost of the last MiB vs the first", false, "not enough data");
    }
    const double limitKb = 4.0 * kTotal / 1024 + static_cast<double>(idleKb);
    allPass &= Report("flood: peak memory", static_cast<double>(peakKb) < limitKb,
                      Format("peak %.0f MiB, idle %.0f MiB, limit %.0f MiB", peakKb / 1024.0, idleKb / 1024.0,
                             limitKb / 1024));
    // Where the memory is: the log view's document keeps its text as UTF-16
    // in one buffer that grows by doubling, and a paragraph record per line.
    const struct mallinfo2 heap = mallinfo2();
    auto* document = form.findChild<QPlainTextEdit*>("mmo1")->document();
    Note("flood: where the memory is",
         Format("%.0f MiB in large blocks (text buffers), %.0f MiB in small ones; %.0f paragraphs", heap.hblkhd / 1048576.0,
                  heap.uordblks / 1048576.0, document->blockCount()));
    form.findChild<QPushButton*>("btn2")->click();
    return allPass ? 0 : 1;
}
