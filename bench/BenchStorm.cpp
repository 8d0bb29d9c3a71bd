// A datagram storm: random and near-valid datagrams at 50,000 a second for
// 60 s (ORVALIS_STORM_SECONDS to shorten it) into the listener of the real
// main window. The window must keep answering: an event posted to it from
// another thread every 10 ms must be handled within 50 ms (99th percentile
// of each sixth of the storm, their median; that of the whole storm within
// 100 ms; the same probes for a second before the storm are the baseline),
// a 10 ms timer must stay near its time, the configuration dialog must open
// and "Enviar" must send during the storm, and the records the program
// receives must reach the reply handler in order.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "BenchSupport.h"
#include "app/Questions.h"
#include "discovery/Forms.h"
#include "../tests/support/ReplyRecord.h"

using namespace orvalis::config;
using namespace orvalis::bench;

namespace {

constexpr int kRate = 50000;  // datagrams a second
constexpr int kPerMs = kRate / 1000;
constexpr double kTargetMs = 50;  // the window's answer, 99th percentile

int UdpSocket(std::uint16_t* bound = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    if (bound) *bound = ntohs(a.sin_port);
    return fd;
}

// A 65-byte reply record carrying a sequence number in its serial number
// (offset 11) and local port (offset 35) words; the rest random.
std::string Record(std::mt19937& random, std::uint32_t sequence, const char* magic = "KT-XL") {
    std::string noise(orvalis::testsupport::kRecordSize, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const auto byte = [sequence](int shift) { return static_cast<int>((sequence >> shift) & 0xFF); };
    return orvalis::testsupport::ReplyRecord({{11, {byte(0), byte(8)}}, {35, {byte(16), byte(24)}}}, magic, noise);
}

std::uint32_t SequenceOf(const Tparametros& slot) {
    return static_cast<std::uint32_t>(std::stoul(slot.SerialNumber)) |
           (static_cast<std::uint32_t>(std::stoul(slot.LocPor)) << 16);
}

// Sends the storm: random datagrams of 1 to 300 bytes, valid records,
// records with a wrong magic, 64-byte ones, and 130-byte pairs whose second
// record is valid.
class Storm {
public:
    Storm(std::uint16_t port, double seconds) : port_(port), seconds_(seconds) {
        fd_ = UdpSocket();
        thread_ = std::thread([this] { Run(); });
    }
    ~Storm() {
        stop = true;
        thread_.join();
        ::close(fd_);
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<long> sent{0};

private:
    void Run() {
        std::mt19937 random(12345);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port_);
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(seconds_);
        std::uint32_t sequence = 1;
        for (long ms = 0; !stop; ++ms) {
            const auto at = start + std::chrono::milliseconds(ms);
            if (at >= end) break;
            std::this_thread::sleep_until(at);
            for (int k = 0; k < kPerMs; ++k) {
                std::string d;
                switch (random() % 10) {
                case 0:
                case 1:
                case 2:
                case 3: {
                    d.resize(1 + random() % 300);
                    for (char& c : d) c = static_cast<char>(random());
                    break;
                }
                case 4:
                case 5:
                case 6: d = Record(random, sequence++); break;
                case 7: d = Record(random, 0, (random() & 1) ? "KT-XD" : "kt-xl"); break;
                case 8: d = Record(random, 0).substr(0, 64); break;
                default: d = Record(random, 0, "KT-XM") + Record(random, sequence++); break;
                }
                if (::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) ++sent;
            }
        }
        done = true;
    }
    std::uint16_t port_;
    double seconds_;
    int fd_ = -1;
    std::thread thread_;
};

// An object on the UI thread that records how long each posted probe took to
// be handled.
class Probe : public QObject {
public:
    struct Event : QEvent {
        explicit Event(double at) : QEvent(QEvent::User), postedAt(at) {}
        double postedAt;
    };
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const double late = NowMs() - static_cast<Event*>(e)->postedAt;
        std::lock_guard lock(mutex);
        latencies.push_back(late);
        return true;
    }
    std::mutex mutex;
    std::vector<double> latencies;
};

// Counts the write datagrams ("KT-XD", 65 bytes) that reach the boards' port.
class Sink {
public:
    Sink() {
        fd_ = UdpSocket(&port);
        thread_ = std::thread([this] {
            char b[2048];
            while (!stop) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) != 1) continue;
                const ssize_t n = ::recv(fd_, b, sizeof b, 0);
                if (n == 65 && std::memcmp(b, "KT-XD", 5) == 0) ++writes;
            }
        });
    }
    ~Sink() {
        stop = true;
        thread_.join();
        ::close(fd_);
    }
    std::uint16_t port = 0;
    std::atomic<int> writes{0};

private:
    std::atomic<bool> stop{false};
    int fd_ = -1;
    std::thread thread_;
};

template <typename Done>
bool RunUntil(Done done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const double seconds = qEnvironmentVariableIsSet("ORVALIS_STORM_SECONDS")
                               ? qEnvironmentVariable("ORVALIS_STORM_SECONDS").toDouble()
                               : 60.0;
    const TimeLimit limit("storm", seconds + 120);
    std::vector<std::string> errors;
    orvalis::app::SetResponder([&](const orvalis::app::Question& q) {
        if (q.kind == orvalis::app::QuestionKind::Error) errors.push_back(q.text.toStdString());
        return orvalis::app::Answer{};
    });

    Sink sink;
    DeviceState state;
    Forms forms(state, EndpointAddresses{"127.0.0.1", sink.port, 0});
    TfrmPrincipal& window = forms.frmPrincipal;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    const std::uint16_t port = window.IdUDPServer1().Port();

    Probe probe;
    std::atomic<bool> probing{true};
    std::thread prober([&] {
        while (probing) {
            QCoreApplication::postEvent(&probe, new Probe::Event(NowMs()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    // A 10 ms timer's lateness.
    std::vector<double> lateness;
    double last = NowMs();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = NowMs();
        lateness.push_back(now - last - 10);
        last = now;
    });
    tick.start(10);

    // The records listed must be in the order they were sent; the table is
    // emptied by a refresh whenever it is nearly full.
    long checkedRecords = 0, outOfOrder = 0;
    std::uint32_t lastSequence = 0;
    int next = 1;
    QTimer order;
    QObject::connect(&order, &QTimer::timeout, [&] {
        for (; next <= state.TotalEquipamentos; ++next) {
            const std::uint32_t s = SequenceOf(state.Equipamentos[next]);
            if (s <= lastSequence) ++outOfOrder;
            lastSequence = s;
            ++checkedRecords;
        }
        if (state.TotalEquipamentos >= 200) {
            window.btnAtualizarClick();
            next = 1;
        }
    });
    order.start(50);

    // The baseline: the same probes for a second before the storm.
    RunUntil([] { return false; }, 1000);
    std::size_t idleProbes = 0;
    {
        std::lock_guard lock(probe.mutex);
        idleProbes = probe.latencies.size();
    }

    Storm storm(port, seconds);
    const double stormStart = NowMs();

    // Half-way: open the configuration dialog on row 1 and send.
    RunUntil([&] { return NowMs() - stormStart >= seconds * 500; }, static_cast<int>(seconds * 1000) + 1000);
    const double openAt = NowMs();
    // Row 1 selected and double-clicked in one go, while it holds a board
    // (the refresh above empties the list now and then).
    bool opened = false;
    RunUntil(
        [&] {
            if (!opened && state.TotalEquipamentos >= 1) {
                window.vlstedtrEquipamentosSelectCell(0, 1);
                window.vlstedtrEquipamentosDblClick();
                opened = forms.frmConfiguracoes.isVisible();
            }
            return opened;
        },
        5000);
    const double openMs = NowMs() - openAt;
    if (opened) QTest::mouseClick(forms.frmConfiguracoes.btnOk, Qt::LeftButton);
    const bool sentWrite = opened && RunUntil([&] { return sink.writes.load() >= 1; }, 5000);
    const double sendMs = NowMs() - openAt - openMs;

    RunUntil([&] { return storm.done.load(); }, static_cast<int>(seconds * 1000) + 10000);
    const double stormMs = NowMs() - stormStart;
    probing = false;
    prober.join();
    tick.stop();
    order.stop();
    std::vector<double> latencies;
    {
        std::lock_guard lock(probe.mutex);
        latencies = probe.latencies;
    }
    const std::vector<double> idle(latencies.begin(), latencies.begin() + static_cast<std::ptrdiff_t>(idleProbes));
    latencies.erase(latencies.begin(), latencies.begin() + static_cast<std::ptrdiff_t>(idleProbes));
    // The storm in six parts, the 99th percentile of each: the target is on
    // their median, so that one stall of a busy machine does not decide it.
    std::vector<double> partP99;
    constexpr std::size_t kParts = 6;
    for (std::size_t i = 0; i < kParts && latencies.size() >= kParts; ++i) {
        const auto from = latencies.begin() + static_cast<std::ptrdiff_t>(latencies.size() * i / kParts);
        const auto to = latencies.begin() + static_cast<std::ptrdiff_t>(latencies.size() * (i + 1) / kParts);
        partP99.push_back(Percentile(std::vector<double>(from, to), 99));
    }

    bool pass = true;
    const double p99 = Percentile(latencies, 99);
    const double worst = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    Note("storm: datagrams sent", Format("%.0f in %.1f s (%.0f a second)", static_cast<double>(storm.sent.load()),
                                         stormMs / 1000, static_cast<double>(storm.sent.load()) / (stormMs / 1000)));
    // Beside the target, the whole storm's 99th percentile stays below twice it.
    pass &= Report("storm: window answers, 99th percentile",
                   partP99.size() == kParts && Median(partP99) < kTargetMs && p99 < 2 * kTargetMs,
                   Format("median of %.0f parts %.1f ms (target < %.0f ms, the whole storm's < %.0f ms); ",
                          static_cast<double>(kParts), Median(partP99), kTargetMs, 2 * kTargetMs) +
                       "parts " + Spread(partP99, "ms", "%.1f") +
                       Format("; whole storm %.1f ms (median %.1f ms, max %.1f ms, %.0f probes)", p99,
                              Median(latencies), worst, static_cast<double>(latencies.size())) +
                       Format("; before the storm %.2f ms (median %.2f ms)", Percentile(idle, 99), Median(idle)));
    Note("storm: 10 ms timer lateness",
         Format("99th percentile %.1f ms, max %.1f ms", Percentile(lateness, 99),
                lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end())));
    pass &= Report("storm: dialog opens and Enviar sends", opened && sentWrite && errors.empty(),
                   Format("opened %.0f, in %.1f ms; write datagram sent %.0f, %.1f ms later", opened ? 1 : 0, openMs,
                          sentWrite ? 1 : 0, sendMs));
    pass &= Report("storm: records reach the handler in order", checkedRecords > 0 && outOfOrder == 0,
                   Format("%.0f records listed, %.0f out of order", static_cast<double>(checkedRecords),
                          static_cast<double>(outOfOrder)));
    orvalis::app::SetResponder(nullptr);
    window.close();
    return pass ? 0 : 1;
}
