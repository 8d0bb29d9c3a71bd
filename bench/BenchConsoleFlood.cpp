// A console flood: a board sends 64 MiB as fast as loopback allows, in lines
// of about 100 bytes, first to a bare reader (a recv loop that drops what it
// reads), then to the real console window. The console must have every byte
// logged and the last one on screen within 3x the bare reader's time (and
// under PacketSender's command-line client's 1.8 s, measured beside it on
// this machine), stay responsive (a 1 ms timer's lateness, p99 < 16 ms),
// log the last megabyte as cheaply as the first, and peak within 1.5x the
// logged bytes plus its idle footprint.
//
// Then the same flood three times more: with a screen reader's share (every
// announcement taken as the accessibility bridge takes it, and the text
// polled every 50 ms as a screen reader polls it) against the bare reader;
// one accessible read of the last 600 characters after a new entry on the
// 64 MiB log; and with the file log on against the same flood without, in
// several pairs (the medians judged).
//
// With --soak SECONDS it runs ordinary traffic instead (a command every 10 ms,
// each answered by the board) and checks that memory grows by no more than
// the log's own bytes. With --line-soak SECONDS the board sends one 35-byte
// line every 2 ms, and the program's memory beyond its idle footprint is
// held against the text logged. With --file-log PAIRS only the file log's
// pairs run.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <malloc.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

#include "BenchSupport.h"
#include "app/ErrorBox.h"
#include "windows/LogView.h"
#include "windows/LogViewAccessible.h"
#include "platform/Memory.h"
#include "windows/untPrincipal.h"

using namespace orvalis::manager;
using namespace orvalis::bench;

namespace {

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kMiB = 1u << 20;
// Floods with the file log on, and as many without, in one run.
constexpr int kFileLogPairs = 5;

// A listening socket on a free loopback port.
int ListenOnLoopback(std::uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    *port = ntohs(a.sin_port);
    return fd;
}

// Accepts one connection and writes kTotal bytes of 100-byte lines; in
// answer mode it answers every line it reads instead.
class Flooder {
public:
    // `breaks` false: printable bytes without a line break.
    explicit Flooder(bool answer = false, std::size_t total = kTotal, bool breaks = true)
        : answer_(answer), total_(total), breaks_(breaks) {
        listen_ = ListenOnLoopback(&port);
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
        if (answer_) {
            char b[4096];
            const std::string reply = "B91B95;1S;1;\r\n";
            for (ssize_t n; (n = ::recv(c, b, sizeof b, 0)) > 0;)
                for (ssize_t i = 0; i < n; ++i)
                    if (b[i] == '\n') ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
            return;
        }
        std::string chunk;
        for (int line = 0; chunk.size() < 64 * 1024; ++line) {
            std::string l = "B91B95;ES;" + std::to_string(line) + ";";
            l.resize(98, 'x');
            chunk += l + "\r\n";
        }
        if (!breaks_)
            for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(0x21 + (i * 7919) % 94);
        std::size_t sent = 0;
        while (sent < total_) {
            const std::size_t n = std::min(chunk.size(), total_ - sent);
            const ssize_t w = ::send(c, chunk.data(), n, MSG_NOSIGNAL);
            if (w <= 0) break;
            sent += static_cast<std::size_t>(w);
        }
        done = true;
        ::shutdown(c, SHUT_WR);
        char b[64];
        while (::recv(c, b, sizeof b, 0) > 0) {}
        ::close(c);
    }
    bool answer_ = false;
    std::size_t total_ = kTotal;
    bool breaks_ = true;
    int listen_ = -1;
    std::thread thread_;
};

int ConnectTo(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

// The bare reader: every byte of the flood read and dropped.
double BareReaderMs() {
    Flooder flooder;
    const double start = NowMs();
    const int fd = ConnectTo(flooder.port);
    std::vector<char> buffer(256 * 1024);
    std::size_t got = 0;
    for (ssize_t n; (n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) got += static_cast<std::size_t>(n);
    const double ms = NowMs() - start;
    ::close(fd);
    return got == kTotal ? ms : -1;
}

void OpenTo(TForm1& form, std::uint16_t port) {
    form.findChild<QLineEdit*>("medt1")->setText("127.0.0.1");
    form.findChild<QLineEdit*>("medt2")->setText(QString::number(port));
    form.findChild<QPushButton*>("btn1")->click();
}

// Ordinary traffic for `seconds`: memory after the first tenth and at the
// end, against what the log itself took in between.
int Soak(TForm1& form, double seconds) {
    Flooder board(true);
    OpenTo(form, board.port);
    auto* send = form.findChild<QPushButton*>("btnLIGREL");
    const TrafficLog& log = form.Log();
    // The log's own memory: its bytes, a 16-byte record per line and per
    // entry (twice that for the entries, whose list grows by doubling).
    auto own = [&] {
        return static_cast<double>(log.BytesLogged() + 16 * log.LineCount() + 32 * log.EntryCount()) / 1024;
    };
    const double start = NowMs();
    double warmKb = -1, warmOwn = 0, warmAt = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        send->click();
        const double now = NowMs();
        if (warmKb < 0 && now - start > seconds * 100) {
            warmKb = static_cast<double>(StatusKb("VmRSS"));
            warmOwn = own();
            warmAt = now;
        }
        if (now - start > seconds * 1000) loop.quit();
    });
    tick.start(10);
    loop.exec();
    const double endKb = static_cast<double>(StatusKb("VmRSS"));
    const double span = (NowMs() - warmAt) / 1000;
    const double logKb = own() - warmOwn;
    const double beyond = (endKb - warmKb - logKb) / span;
    Note("soak: traffic", Format("%.0f s, %.0f entries, %.0f kB logged", seconds, static_cast<double>(log.EntryCount()),
                                 static_cast<double>(log.BytesLogged()) / 1024));
    const bool pass = Report(
        "soak: memory growth beyond the log's own", beyond < 2,
        Format("RSS %.0f -> %.0f kB, log +%.0f kB: %.2f kB/s (target < 2 kB/s)", warmKb, endKb, logKb, beyond));
    form.findChild<QPushButton*>("btn2")->click();
    return pass ? 0 : 1;
}

// The flood again into a cleared log (the console closed and opened
// again); `setUp` runs once it is connected. Milliseconds until every
// byte is logged and the last one shown, or -1.
double TimedFlood(TForm1& form, const std::function<void()>& setUp = {}) {
    form.findChild<QPushButton*>("btn2")->click();
    form.findChild<QPushButton*>("btn4")->click();
    auto* view = form.findChild<LogView*>("mmo1");
    TrafficLog& log = const_cast<TrafficLog&>(form.Log());
    std::size_t logged = 0;
    const auto previous = log.onAppend;
    log.onAppend = [&, previous](std::size_t entry) {
        previous(entry);
        if (log.EntryStart(entry, 6) == "[Rxd] ") logged += log.EntryLength(entry) - 6;
    };
    Flooder flooder;
    OpenTo(form, flooder.port);
    if (setUp) setUp();
    const double start = NowMs();
    double end = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (logged >= kTotal && view->EntriesShown() == log.EntryCount()) {
            end = NowMs();
            loop.quit();
        }
        if (NowMs() - start > 120000) loop.quit();
    });
    tick.start(1);
    loop.exec();
    log.onAppend = previous;
    return end > 0 && logged == kTotal ? end - start : -1;
}

// What a screen reader costs the console: each announcement taken as the
// AT-SPI bridge takes it (an insert's position and text), and a poll every
// 50 ms of the character count and the last 600 characters.
class ScreenReader {
public:
    explicit ScreenReader(LogView* view) : view_(view) {
        previous_ = SetAccessibilityListener([this](QAccessibleEvent* event) {
            if (auto* insert = dynamic_cast<QAccessibleTextInsertEvent*>(event))
                heard_ += static_cast<std::size_t>(insert->textInserted().size());
            ++events_;
        });
        QObject::connect(&poll_, &QTimer::timeout, [this] { Read(); });
        poll_.start(50);
    }
    ~ScreenReader() { SetAccessibilityListener(previous_); }
    // One read of the last 600 characters, as after a new entry; its time in ms.
    double Read() {
        const double start = NowMs();
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view_)->textInterface();
        const int n = text->characterCount();
        last_ = text->text(std::max(0, n - 600), n);
        text->cursorPosition();
        ++polls_;
        return NowMs() - start;
    }
    QString Last() const { return last_; }
    std::size_t Polls() const { return polls_; }
    std::size_t Events() const { return events_; }
    std::size_t CharactersHeard() const { return heard_; }

private:
    LogView* view_;
    AccessibilityListener previous_;
    QTimer poll_;
    QString last_;
    std::size_t heard_ = 0, events_ = 0, polls_ = 0;
};

bool FloodWithScreenReader(TForm1& form, double bareMs) {
    bool allPass = true;
    auto* view = form.findChild<LogView*>("mmo1");
    TrafficLog& log = const_cast<TrafficLog&>(form.Log());
    {
        std::unique_ptr<ScreenReader> reader;
        const double ms = TimedFlood(form, [&] { reader = std::make_unique<ScreenReader>(view); });
        allPass &= Report(
            "flood with a screen reader: logged and shown vs bare reader", ms > 0 && ms <= 3 * bareMs,
            Format("%.2f s vs %.2f s: %.1fx, %.0f announcements of %.0f characters, %.0f polls (target <= 3x)",
                   ms / 1000, bareMs / 1000, ms / bareMs, static_cast<double>(reader->Events()),
                   static_cast<double>(reader->CharactersHeard()), static_cast<double>(reader->Polls())));
        // One read after each of 21 new entries, on the 64 MiB log.
        std::vector<double> reads;
        bool right = true;
        for (int i = 0; i < 21; ++i) {
            const std::string entry = "[Rxd] one more " + std::to_string(i);
            log.Append(entry, 0);
            reads.push_back(reader->Read());
            right = right && reader->Last().endsWith(QString::fromLatin1(entry.c_str()));
        }
        const double median = Percentile(reads, 50);
        allPass &= Report("accessible read of the last 600 characters after a new entry, 64 MiB logged",
                          right && median < 16,
                          Format("median %.2f ms, max %.2f ms over %.0f reads (target < 16 ms)", median,
                                 *std::max_element(reads.begin(), reads.end()), static_cast<double>(reads.size())));
    }
    return allPass;
}

// The flood with the file log on against the same flood without, in pairs
// (which of the two goes first alternates, so that a change of load falls
// on both): the median of each against the other's.
bool FileLogFlood(TForm1& form, int pairs) {
    const QString path = QDir::temp().filePath(QStringLiteral("bench-console-flood-%1.log").arg(::getpid()));
    std::vector<double> plainMs, fileMs;
    bool allOn = true, allWritten = true;
    const auto withFile = [&] {
        QFile::remove(path);
        const double ms = TimedFlood(form, [&] { form.StartFileLog(path); });
        allOn = allOn && form.FileLogOn();
        form.findChild<QPushButton*>("btn2")->click();
        form.findChild<QAction*>("actGravar")->trigger();  // "Gravar em arquivo…" again: stops
        // Every byte received is in the file, with its lines' leads.
        allWritten = allWritten && QFileInfo(path).size() > static_cast<qint64>(kTotal);
        QFile::remove(path);
        return ms;
    };
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) plainMs.push_back(TimedFlood(form));
        fileMs.push_back(withFile());
        if (i % 2 == 1) plainMs.push_back(TimedFlood(form));
    }
    const bool all = std::all_of(plainMs.begin(), plainMs.end(), [](double ms) { return ms > 0; }) &&
                     std::all_of(fileMs.begin(), fileMs.end(), [](double ms) { return ms > 0; });
    const double plain = Median(plainMs), file = Median(fileMs);
    return Report("flood with the file log on vs the same flood without",
                  all && allOn && allWritten && file <= 1.5 * plain,
                  Format("median %.3f s vs %.3f s: %.2fx over %.0f pairs (target <= 1.5x); with the file log ",
                         file / 1000, plain / 1000, file / plain, static_cast<double>(pairs)) +
                      Spread(fileMs, "ms", "%.0f") + "; without " + Spread(plainMs, "ms", "%.0f"));
}

// The field's long shift: one 35-byte line every 2 ms for `seconds`; the
// program's memory beyond its idle footprint against the text logged.
int LineSoak(TForm1& form, double seconds) {
    QTest::qWait(200);
    const double idleKb = static_cast<double>(StatusKb("VmRSS"));
    const struct mallinfo2 idleHeap = mallinfo2();
    std::uint16_t port = 0;
    const int listen = ListenOnLoopback(&port);
    std::atomic<bool> stop{false};
    std::thread board([&] {
        const int c = ::accept(listen, nullptr, nullptr);
        const std::string line = "B91B95;ES;1;00000000;00000000;1;\r\n";  // 35 bytes
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            ::send(c, line.data(), line.size(), MSG_NOSIGNAL);
            next += std::chrono::milliseconds(2);
            std::this_thread::sleep_until(next);
        }
        ::close(c);
    });
    OpenTo(form, port);
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    stop = true;
    board.join();
    ::close(listen);
    QTest::qWait(100);
    const double endKb = static_cast<double>(StatusKb("VmRSS"));
    const TrafficLog& log = form.Log();
    const double textKb = static_cast<double>(log.BytesLogged()) / 1024;
    const double ratio = (endKb - idleKb) / textKb;
    Note("line soak: traffic",
         Format("%.0f s, %.0f entries, %.0f kB of text", seconds, static_cast<double>(log.EntryCount()), textKb));
    const struct mallinfo2 heap = mallinfo2();
    Note("line soak: where the memory is",
         Format("index %.1f bytes an entry; heap in use %.0f -> %.0f kB, free in it %.0f -> %.0f kB, large blocks "
                "%.0f -> %.0f kB",
                static_cast<double>(log.IndexBytes()) / static_cast<double>(log.EntryCount()),
                static_cast<double>(idleHeap.uordblks) / 1024, static_cast<double>(heap.uordblks) / 1024,
                static_cast<double>(idleHeap.fordblks) / 1024, static_cast<double>(heap.fordblks) / 1024,
                static_cast<double>(idleHeap.hblkhd) / 1024, static_cast<double>(heap.hblkhd) / 1024));
    const bool pass = Report("line soak: memory beyond the idle program vs the text", ratio <= 1.5,
                             Format("RSS idle %.0f kB, end %.0f kB: %.0f kB beyond, %.2fx the text, %.1f bytes an "
                                    "entry beyond the text (target <= 1.5x)",
                                    idleKb, endKb, endKb - idleKb, ratio,
                                    (endKb - idleKb - textKb) * 1024 / static_cast<double>(log.EntryCount())));
    form.findChild<QPushButton*>("btn2")->click();
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    orvalis::manager::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();  // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    orvalis::app::SetErrorBoxObserver([](const QString&, const QString&) {});
    double soakSeconds = 0, lineSoakSeconds = 0;
    int fileLogPairs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--soak") soakSeconds = std::atof(argv[i + 1]);
        if (std::string(argv[i]) == "--line-soak") lineSoakSeconds = std::atof(argv[i + 1]);
        if (std::string(argv[i]) == "--file-log") fileLogPairs = std::atoi(argv[i + 1]);
    }

    TForm1 form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    if (soakSeconds > 0) return Soak(form, soakSeconds);
    if (lineSoakSeconds > 0) return LineSoak(form, lineSoakSeconds);
    if (fileLogPairs > 0) {
        // The process's first floods (fresh pages, a first clear kept for
        // "Desfazer limpeza") are not judged.
        TimedFlood(form);
        TimedFlood(form);
        return FileLogFlood(form, fileLogPairs) ? 0 : 1;
    }
    QTest::qWait(200);
    const long idleKb = StatusKb("VmRSS");
    const double bareMs = BareReaderMs();

    Flooder flooder;
    OpenTo(form, flooder.port);
    const double start = NowMs();
    const double startCpu = ThreadCpuMs();
    auto* view = form.findChild<LogView*>("mmo1");

    // The lateness of each 1 ms tick; the UI thread's CPU time when each MiB
    // was stored (its cost, whatever the pace of the peer and of TCP).
    std::vector<double> lateness, mibAt;
    std::size_t logged = 0, target = kTotal;
    double lastTick = NowMs(), end = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Told of every entry as the log stores it, after the view.
    TrafficLog& log = const_cast<TrafficLog&>(form.Log());
    log.onAppend = [&, shown = log.onAppend](std::size_t entry) {
        shown(entry);
        if (log.EntryStart(entry, 6) == "[Rxd] ") logged += log.EntryLength(entry) - 6;
        while (mibAt.size() < logged / kMiB) mibAt.push_back(ThreadCpuMs());
    };
    // Fully logged: every byte stored and the last one painted.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = NowMs();
        lateness.push_back(now - lastTick - 1);
        lastTick = now;
        if (logged >= target && view->EntriesShown() == log.EntryCount()) {
            end = now;
            loop.quit();
        }
        if (now - start > 120000) loop.quit();
    });
    tick.start(1);
    loop.exec();
    if (end == 0) end = NowMs();
    const long peakKb = StatusKb("VmHWM");

    bool allPass = true;
    const double ms = end - start;
    allPass &= Report("flood: every byte logged", logged == kTotal,
                      Format("%.0f of %.0f bytes", static_cast<double>(logged), static_cast<double>(kTotal)));
    allPass &= Report(
        "flood: logged and shown vs bare reader", bareMs > 0 && ms <= 3 * bareMs && ms < 1800,
        Format("%.2f s vs %.2f s: %.1fx (target <= 3x, and < 1.8 s)", ms / 1000, bareMs / 1000, ms / bareMs));
    const double p99 = Percentile(lateness, 99);
    allPass &= Report("flood: 1 ms timer lateness p99", p99 < 16,
                      Format("p99 %.1f ms, max %.1f ms over %.0f ticks (target < 16 ms)", p99,
                             lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end()),
                             static_cast<double>(lateness.size())));
    if (mibAt.size() >= 8) {
        // The UI thread's time per MiB over the first quarter of the flood
        // and over the last. The time is read on each tick, which may come
        // after more than one MiB: single MiB would be measured in ticks.
        const std::size_t n = mibAt.size(), q = n / 4;
        const double first = (mibAt[q - 1] - startCpu) / static_cast<double>(q);
        const double last = (mibAt[n - 1] - mibAt[n - 1 - q]) / static_cast<double>(q);
        allPass &= Report(
            "flood: cost of the last MiB vs the first", last / first <= 1.5,
            Format("%.2f ms vs %.2f ms of UI thread per MiB, last quarter vs first: %.2fx (target <= 1.5x)", last,
                   first, last / first));
    } else {
        allPass &= Report("flood: cost of the last MiB vs the first", false, "not enough data");
    }
    const double limitKb = 1.5 * kTotal / 1024 + static_cast<double>(idleKb);
    allPass &= Report("flood: peak memory", static_cast<double>(peakKb) <= limitKb,
                      Format("peak %.0f MiB, idle %.0f MiB, limit %.0f MiB (1.5x logged + idle)", peakKb / 1024.0,
                             idleKb / 1024.0, limitKb / 1024));
    const struct mallinfo2 heap = mallinfo2();
    Note("flood: where the memory is",
         Format("%.0f MiB in large blocks, %.0f MiB in small ones; %.0f lines", heap.hblkhd / 1048576.0,
                heap.uordblks / 1048576.0, static_cast<double>(log.LineCount())));
    form.findChild<QPushButton*>("btn2")->click();

    // Then 16 MiB without a line break: every Read is one line of up to 256 KiB.
    form.findChild<QPushButton*>("btn4")->click();
    {
        Flooder unbroken(false, 16 * kMiB, false);
        OpenTo(form, unbroken.port);
        logged = 0;
        target = 16 * kMiB;
        lateness.clear();
        end = 0;
        const double startUnbroken = NowMs();
        lastTick = startUnbroken;
        loop.exec();
        const double p99Unbroken = Percentile(lateness, 99);
        allPass &= Report("flood without line breaks: lateness p99", p99Unbroken < 16 && logged == 16 * kMiB,
                          Format("%.2f s for 16 MiB; p99 %.1f ms, max %.1f ms (target < 16 ms)",
                                 ((end ? end : NowMs()) - startUnbroken) / 1000, p99Unbroken,
                                 lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end())));
        form.findChild<QPushButton*>("btn2")->click();
    }
    allPass &= FloodWithScreenReader(form, bareMs);
    allPass &= FileLogFlood(form, kFileLogPairs);
    return allPass ? 0 : 1;
}
