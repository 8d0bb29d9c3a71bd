// A console flood: a board sends 256 MiB (--mib) as fast as loopback allows,
// in lines of about 100 bytes, to two bare readers (a recv loop that drops
// what it reads, and one that keeps it: reads it into fresh memory, as the
// log must) and to the real console window, in turn, nine times
// (--repeats): a change of the machine's load falls on all three. The
// console must have every byte logged and the last one on screen within
// 1.3x the keeping reader's time and 3x the dropping reader's (and under
// PacketSender's command-line client's 1.8 s for 64 MiB, measured beside it
// on this machine), stay responsive (a 1 ms timer's lateness, p99 < 16 ms),
// log the last megabyte as cheaply as the first, and peak within 1.5x the
// logged bytes plus its idle footprint. Each target is judged on the median
// of the repeats, printed with their minimum and maximum.
//
// Then floods of a quarter of that size without a line break; then the flood
// with a screen reader's share (every announcement taken as the
// accessibility bridge takes it, and the text polled every 50 ms as a screen
// reader polls it), in turn with both bare readers; one accessible read of
// the last 600 characters after a new entry on the flood's log; and the
// flood with the file log on, in turn with the same flood without followed
// at once by a plain write loop of the file's bytes into the same folder
// (their sum is what the file log's flood cannot go below). --only flood,
// unbroken, reader or filelog runs one of these parts (to profile it).
//
// With --soak SECONDS it runs ordinary traffic instead (a command every 10 ms,
// each answered by the board) and checks that memory grows by no more than
// the log's own bytes. With --line-soak SECONDS the board sends one 35-byte
// line every 2 ms with the file log on, and the program's memory beyond its
// idle footprint is held against the text logged, as a fixed cost and a
// slope (a line fitted to the memory sampled every second).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/mman.h>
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
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

#include "BenchSupport.h"
#include "app/Questions.h"
#include "windows/LogView.h"
#include "windows/LogViewAccessible.h"
#include "platform/LogBlocks.h"
#include "system/Memory.h"
#include "windows/untPrincipal.h"

using namespace orvalis::manager;
using namespace orvalis::bench;

namespace {

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr std::size_t kTotal = 256u << 20;
constexpr std::size_t kMiB = 1u << 20;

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

// The bare readers: every byte of the flood read, 256 KiB a call at most
// (as the console reads), and dropped; or kept, read straight into fresh
// memory of the flood's size, mapped before the clock starts and given back
// after it stops.
double BareReaderMs(std::size_t total, bool keep = false) {
    Flooder flooder(false, total);
    constexpr std::size_t kRead = 256 * 1024;
    std::vector<char> buffer(kRead);
    void* kept = keep ? ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : nullptr;
    if (kept == MAP_FAILED) return HUGE_VAL;
    const double start = NowMs();
    const int fd = ConnectTo(flooder.port);
    std::size_t got = 0;
    for (ssize_t n;;) {
        char* into = keep ? static_cast<char*>(kept) + got : buffer.data();
        const std::size_t room = keep ? std::min(kRead, total - got) : kRead;
        if (room == 0 || (n = ::recv(fd, into, room, 0)) <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const double ms = NowMs() - start;
    ::close(fd);
    if (kept) ::munmap(kept, total);
    return got == total ? ms : HUGE_VAL;
}

// Both bare readers of one repeat, in turn.
struct Bare {
    std::vector<double> dropping, keeping;
    void Measure(std::size_t total) {
        dropping.push_back(BareReaderMs(total));
        keeping.push_back(BareReaderMs(total, true));
    }
};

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

// One flood as the console took it.
struct FloodRun {
    double ms = -1;  // until every byte was logged and the last one shown; -1 if never
    std::size_t logged = 0;
    std::vector<double> lateness;          // of each 1 ms tick, in ms
    double firstMiBMs = 0, lastMiBMs = 0;  // UI thread per MiB, first and last quarter (0: too few)
    double quarterMs[4] = {};              // UI thread per MiB in each quarter
    double cpuMs = 0;                      // the UI thread's CPU time over the flood
};

// A flood of `total` bytes (100-byte lines, or with `breaks` false one line)
// into a cleared log: the console is closed and cleared first, then opened
// to the peer; `setUp` runs once it is connected. The time runs until every
// byte is logged and the last one is painted.
FloodRun Flood(TForm1& form, std::size_t total, bool breaks, const std::function<void()>& setUp = {}) {
    form.findChild<QPushButton*>("btn2")->click();
    form.findChild<QPushButton*>("btn4")->click();
    auto* view = form.findChild<LogView*>("mmo1");
    TrafficLog& log = const_cast<TrafficLog&>(form.Log());
    FloodRun run;
    // The UI thread's CPU time when each MiB was stored (its cost, whatever
    // the pace of the peer and of TCP).
    std::vector<double> mibAt;
    // Told of every entry as the log stores it, after the view.
    const auto previous = log.onAppend;
    log.onAppend = [&, previous](std::size_t entry) {
        previous(entry);
        if (log.EntryStart(entry, 6) == "[Rxd] ") run.logged += log.EntryLength(entry) - 6;
        while (mibAt.size() < run.logged / kMiB) mibAt.push_back(ThreadCpuMs());
    };
    Flooder flooder(false, total, breaks);
    OpenTo(form, flooder.port);
    if (setUp) setUp();
    const double start = NowMs();
    const double startCpu = ThreadCpuMs();
    double lastTick = start;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = NowMs();
        run.lateness.push_back(now - lastTick - 1);
        lastTick = now;
        if (run.logged >= total && view->EntriesShown() == log.EntryCount()) {
            run.ms = now - start;
            loop.quit();
        }
        if (now - start > 120000) loop.quit();
    });
    tick.start(1);
    loop.exec();
    run.cpuMs = ThreadCpuMs() - startCpu;
    log.onAppend = previous;
    if (run.logged != total) run.ms = -1;
    if (mibAt.size() >= 8) {
        // The time is read on each entry, which may come after more than
        // one MiB: single MiB would be measured in Reads.
        const std::size_t n = mibAt.size(), q = n / 4;
        run.firstMiBMs = (mibAt[q - 1] - startCpu) / static_cast<double>(q);
        run.lastMiBMs = (mibAt[n - 1] - mibAt[n - 1 - q]) / static_cast<double>(q);
        for (std::size_t k = 0; k < 4; ++k)
            run.quarterMs[k] = (mibAt[(k + 1) * q - 1] - (k == 0 ? startCpu : mibAt[k * q - 1])) /
                               static_cast<double>(q);
    }
    return run;
}

// A run that did not finish counts as endless.
double TimeOf(const FloodRun& run) { return run.ms > 0 ? run.ms : HUGE_VAL; }

std::string Seconds(const std::vector<double>& ms) {
    std::vector<double> s;
    for (double m : ms) s.push_back(m / 1000);
    return Spread(s, "s", "%.3f");
}

// The console's times against a baseline's, measured in turn:
// "median A s vs B s: Rx; console min ..., <name> min ..., each pair ...".
std::string AgainstBare(const std::vector<double>& console, const std::vector<double>& bare,
                        const char* name = "bare reader") {
    std::vector<double> pairs;
    std::string each;
    for (std::size_t i = 0; i < console.size() && i < bare.size(); ++i) {
        pairs.push_back(console[i] / bare[i]);
        each += Format(" %.3f/%.3f", console[i] / 1000, bare[i] / 1000);
    }
    Note((std::string("  each repeat, console/") + name + " (s)").c_str(), each);
    return Format("median %.3f s vs %.3f s: %.2fx", Median(console) / 1000, Median(bare) / 1000,
                  Median(console) / Median(bare)) +
           "; console " + Seconds(console) + "; " + name + " " + Seconds(bare) + "; each pair " +
           Spread(pairs, "x", "%.2f");
}

// The two targets of a flood against the bare readers of the same repeats:
// within 1.3x the keeping reader's median, and 3x the dropping reader's.
bool AgainstBareReaders(const std::string& what, const std::vector<double>& console, const Bare& bare,
                        const std::string& more = "") {
    bool pass = Report(
        (what + " vs keeping reader").c_str(), Median(console) <= 1.3 * Median(bare.keeping),
        AgainstBare(console, bare.keeping, "keeping reader") + more + " (target: median <= 1.3x the keeping reader's)");
    pass &= Report(
        (what + " vs dropping reader").c_str(), Median(console) <= 3 * Median(bare.dropping),
        AgainstBare(console, bare.dropping, "dropping reader") + " (target: median <= 3x the dropping reader's)");
    return pass;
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

// The flood with a screen reader listening, in turn with the bare reader;
// then one read after each of 21 new entries on the last flood's log.
bool ScreenReaderFloods(TForm1& form, std::size_t total, int repeats) {
    bool allPass = true;
    auto* view = form.findChild<LogView*>("mmo1");
    TrafficLog& log = const_cast<TrafficLog&>(form.Log());
    Bare bare;
    std::vector<double> console, events, heard, cpu;
    std::unique_ptr<ScreenReader> reader;
    for (int r = 0; r < repeats; ++r) {
        bare.Measure(total);
        reader.reset();
        const FloodRun run = Flood(form, total, true, [&] { reader = std::make_unique<ScreenReader>(view); });
        console.push_back(TimeOf(run));
        cpu.push_back(run.cpuMs);
        events.push_back(static_cast<double>(reader->Events()));
        heard.push_back(static_cast<double>(reader->CharactersHeard()));
    }
    Note("  the window's thread, CPU per flood", Spread(cpu, "ms", "%.0f"));
    allPass &= AgainstBareReaders("flood with a screen reader: logged, shown", console, bare,
                                  Format("; %.0f repeats; announcements ", repeats) + Spread(events, "", "%.0f") +
                                      ", characters heard " + Spread(heard, "", "%.0f"));
    // One read after each of 21 new entries, on the flood's log.
    std::vector<double> reads;
    bool right = true;
    for (int i = 0; i < 21; ++i) {
        const std::string entry = "[Rxd] one more " + std::to_string(i);
        log.Append(entry, 0);
        reads.push_back(reader->Read());
        right = right && reader->Last().endsWith(QString::fromLatin1(entry.c_str()));
    }
    const double median = Percentile(reads, 50);
    allPass &= Report("accessible read of the last 600 characters after a new entry, flood logged",
                      right && median < 16,
                      Format("median %.3f ms, max %.3f ms over %.0f reads on %.0f MiB (target < 16 ms)", median,
                             *std::max_element(reads.begin(), reads.end()), static_cast<double>(reads.size()),
                             static_cast<double>(total) / kMiB));
    return allPass;
}

// A plain write loop: `bytes` of the flood's lines written to a new file in
// `folder`, 256 KiB a call, and closed; its time in ms (the file is removed
// after the clock stops).
double WriteLoopMs(const QString& folder, double bytes) {
    const std::string path = QDir(folder).filePath(QStringLiteral("bench-write-%1.log").arg(::getpid())).toStdString();
    std::string chunk;
    for (int line = 0; chunk.size() < 256 * 1024; ++line) {
        std::string l = "00:00:00.000 [Rxd] B91B95;ES;" + std::to_string(line) + ";";
        l.resize(110, 'x');
        chunk += l + "\r\n";
    }
    chunk.resize(256 * 1024);
    const double start = NowMs();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return HUGE_VAL;
    auto left = static_cast<std::size_t>(bytes);
    bool ok = true;
    while (ok && left > 0) {
        const std::size_t n = std::min(left, chunk.size());
        ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
        left -= n;
    }
    ok = ::close(fd) == 0 && ok;
    const double ms = NowMs() - start;
    ::unlink(path.c_str());
    return ok ? ms : HUGE_VAL;
}

// The flood with the file log on, in turn with its floor: the same flood
// without, followed at once by a plain write loop of as many bytes as the
// file log wrote, into the same folder (which of the two goes first
// alternates, so that a change of load falls on both): the median of the
// one against the median of the floor's sums.
bool FileLogFloods(TForm1& form, std::size_t total, int repeats) {
    const QString folder = QDir::tempPath();
    const QString path = QDir(folder).filePath(QStringLiteral("bench-console-flood-%1.log").arg(::getpid()));
    std::vector<double> plain, writes, floor, withFile;
    bool fileOn = true, written = true;
    double fileBytes = 0;
    const auto fileFlood = [&] {
        QFile::remove(path);
        withFile.push_back(TimeOf(Flood(form, total, true, [&] { form.StartFileLog(path); })));
        fileOn = fileOn && form.FileLogOn();
        form.findChild<QPushButton*>("btn2")->click();
        form.findChild<QAction*>("actGravar")->trigger();  // "Gravar em arquivo…" again: stops it
        // Every byte received is in the file, with its lines' leads.
        fileBytes = static_cast<double>(QFileInfo(path).size());
        written = written && fileBytes > static_cast<double>(total);
        QFile::remove(path);
    };
    // The floor needs the file's size: the first repeat starts with the file log.
    const auto floorRun = [&] {
        plain.push_back(TimeOf(Flood(form, total, true)));
        writes.push_back(WriteLoopMs(folder, fileBytes));
        floor.push_back(plain.back() + writes.back());
    };
    for (int r = 0; r < repeats; ++r) {
        if (r % 2 == 0) fileFlood();
        floorRun();
        if (r % 2 == 1) fileFlood();
    }
    std::vector<double> pairs;
    for (std::size_t i = 0; i < floor.size(); ++i) pairs.push_back(withFile[i] / floor[i]);
    Note("  the flood without the file log",
         Seconds(plain) + Format("; with it %.2fx", Median(withFile) / Median(plain)));
    Note("  a plain write loop of the file's bytes",
         Seconds(writes) + Format(" for %.0f MiB into ", fileBytes / kMiB) + folder.toStdString());
    return Report("flood with the file log on vs without plus a plain write",
                  fileOn && written && !form.FileLogOn() && Median(withFile) <= 1.15 * Median(floor),
                  Format("median %.3f s vs %.3f s: %.2fx", Median(withFile) / 1000, Median(floor) / 1000,
                         Median(withFile) / Median(floor)) +
                      "; with " + Seconds(withFile) + "; without plus write " + Seconds(floor) + "; each pair " +
                      Spread(pairs, "x") + " (target: median <= 1.15x)");
}

// The straight line through (x, y) by least squares: y = fixed + slope * x.
struct Line {
    double fixed = 0, slope = 0;
};
Line Fit(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    if (x.size() < 2 || d == 0) return {};
    const double slope = (n * sxy - sx * sy) / d;
    return {(sy - slope * sx) / n, slope};
}

// The field's long shift: one 35-byte line every 2 ms for `seconds`, with
// the file log on; the program's memory beyond its idle footprint against
// the text logged, in all and as a line fitted to a sample every second: its
// fixed cost (where it meets no text) and its slope (memory per byte of text).
int LineSoak(TForm1& form, double seconds) {
    QTest::qWait(200);
    const double idleKb = static_cast<double>(StatusKb("VmRSS"));
    const struct mallinfo2 idleHeap = mallinfo2();
    const QString file = QDir::temp().filePath(QStringLiteral("bench-line-soak-%1.log").arg(::getpid()));
    QFile::remove(file);
    form.StartFileLog(file);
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
    const TrafficLog& log = form.Log();
    std::vector<double> textAt, beyondAt;  // kB, once a second
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        textAt.push_back(static_cast<double>(log.BytesLogged()) / 1024);
        beyondAt.push_back(static_cast<double>(StatusKb("VmRSS")) - idleKb);
    });
    sample.start(1000);
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    sample.stop();
    stop = true;
    board.join();
    ::close(listen);
    QTest::qWait(100);
    const double endKb = static_cast<double>(StatusKb("VmRSS"));
    const double textKb = static_cast<double>(log.BytesLogged()) / 1024;
    const double ratio = (endKb - idleKb) / textKb;
    const Line line = Fit(textAt, beyondAt);
    const bool fileOn = form.FileLogOn();
    form.findChild<QAction*>("actGravar")->trigger();  // "Gravar em arquivo…" again: stops it
    const double fileKb = static_cast<double>(QFileInfo(file).size()) / 1024;
    QFile::remove(file);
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
    bool pass = Report("line soak: memory beyond the idle program vs the text", ratio <= 1.5,
                       Format("RSS idle %.0f kB, end %.0f kB: %.0f kB beyond, %.2fx the text, %.1f bytes an "
                              "entry beyond the text; file log %.0f kB (target <= 1.5x)",
                              idleKb, endKb, endKb - idleKb, ratio,
                              (endKb - idleKb - textKb) * 1024 / static_cast<double>(log.EntryCount()), fileKb));
    pass &= Report("line soak: fixed cost", fileOn && fileKb > textKb && line.fixed <= 2048,
                   Format("%.0f kB beyond the idle program where the fitted line meets no text, over %.0f samples "
                          "(target <= 2048 kB)",
                          line.fixed, static_cast<double>(textAt.size())));
    pass &= Report("line soak: slope", line.slope <= 1.2,
                   Format("%.3f kB of memory per kB of text (target <= 1.2x)", line.slope));
    form.findChild<QPushButton*>("btn2")->click();
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    orvalis::system::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();  // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    orvalis::app::SetResponder([](const orvalis::app::Question&) { return orvalis::app::Answer{}; });
    double soakSeconds = 0, lineSoakSeconds = 0;
    int repeats = 9;
    std::size_t total = kTotal;
    std::string only;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--soak") soakSeconds = std::atof(argv[i + 1]);
        if (option == "--line-soak") lineSoakSeconds = std::atof(argv[i + 1]);
        if (option == "--repeats") repeats = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--mib") total = static_cast<std::size_t>(std::max(1, std::atoi(argv[i + 1]))) * kMiB;
        if (option == "--only") only = argv[i + 1];
    }
    const auto part = [&](const char* name) { return only.empty() || only == name; };

    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 2;
    if (soakSeconds > 0) {
        const TimeLimit limit("soak", soakSeconds + 30);
        return Soak(form, soakSeconds);
    }
    if (lineSoakSeconds > 0) {
        const TimeLimit limit("line soak", lineSoakSeconds + 30);
        return LineSoak(form, lineSoakSeconds);
    }
    QTest::qWait(200);
    const long idleKb = StatusKb("VmRSS");
    bool allPass = true;
    const double mib = static_cast<double>(total) / kMiB;
    std::printf("%.0f MiB floods, %d repeats each, the bare reader measured in turn with the console\n", mib, repeats);

    if (part("flood")) {
        // The bare reader and the console in turn, so that a change of the
        // machine's load falls on both.
        const TimeLimit limit("flood", 300);
        Bare bare;
        std::vector<double> console, p99, worst, costRatio, cpu, quarters[4];
        bool everyByte = true;
        long peakKb = 0;
        for (int r = 0; r < repeats; ++r) {
            bare.Measure(total);
            const FloodRun run = Flood(form, total, true);
            if (r == 0) {
                peakKb = StatusKb("VmHWM");  // later repeats keep the cleared log for undo
                const struct mallinfo2 heap = mallinfo2();
                Note("flood: where the memory is",
                     Format("%.0f MiB in large blocks, %.0f MiB in small ones; %.0f lines", heap.hblkhd / 1048576.0,
                            heap.uordblks / 1048576.0, static_cast<double>(form.Log().LineCount())));
            }
            everyByte = everyByte && run.logged == total;
            console.push_back(TimeOf(run));
            cpu.push_back(run.cpuMs);
            p99.push_back(Percentile(run.lateness, 99));
            worst.push_back(run.lateness.empty() ? 0 : *std::max_element(run.lateness.begin(), run.lateness.end()));
            if (run.firstMiBMs > 0) costRatio.push_back(run.lastMiBMs / run.firstMiBMs);
            for (std::size_t k = 0; k < 4; ++k) quarters[k].push_back(run.quarterMs[k]);
        }
        allPass &= Report("flood: every byte logged", everyByte,
                          Format("%.0f bytes in each of %.0f repeats", static_cast<double>(total), repeats));
        Note("  the window's thread, CPU per flood", Spread(cpu, "ms", "%.0f"));
        const double limitMs = 1800 * mib / 64;
        allPass &= AgainstBareReaders("flood: logged and shown", console, bare);
        allPass &= Report("flood: logged and shown, absolute", Median(console) < limitMs,
                          Format("median %.3f s (target < %.2f s)", Median(console) / 1000, limitMs / 1000));
        allPass &= Report("flood: 1 ms timer lateness p99", Median(p99) < 16,
                          "p99 of each repeat " + Spread(p99, "ms", "%.1f") + "; worst tick " +
                              Spread(worst, "ms", "%.1f") + " (target: median p99 < 16 ms)");
        // The first quarter's blocks may be ones the cleared log kept (up
        // to 64 MiB, their pages still there); the later ones are fresh memory.
        Note("  UI thread per MiB, each quarter's median",
             Format("%.3f, %.3f, %.3f, %.3f ms", Median(quarters[0]), Median(quarters[1]), Median(quarters[2]),
                    Median(quarters[3])));
        allPass &= Report("flood: cost of the last MiB vs the first",
                          costRatio.size() == static_cast<std::size_t>(repeats) && Median(costRatio) <= 1.5,
                          "UI thread per MiB, last quarter vs first, each repeat " + Spread(costRatio, "x") +
                              " (target: median <= 1.5x)");
        const double limitKb = 1.5 * static_cast<double>(total) / 1024 + static_cast<double>(idleKb);
        allPass &= Report("flood: peak memory", static_cast<double>(peakKb) <= limitKb,
                          Format("first repeat: peak %.0f MiB, idle %.0f MiB, limit %.0f MiB (1.5x logged + idle)",
                                 peakKb / 1024.0, idleKb / 1024.0, limitKb / 1024));
    }
    if (part("unbroken")) {
        // Then floods without a line break: every Read is one line of up to 256 KiB.
        const TimeLimit limit("flood without line breaks", 300);
        std::vector<double> times, p99, worst;
        bool everyByte = true;
        const std::size_t unbroken = std::max<std::size_t>(kMiB, total / 4);
        for (int r = 0; r < repeats; ++r) {
            const FloodRun run = Flood(form, unbroken, false);
            everyByte = everyByte && run.logged == unbroken;
            times.push_back(TimeOf(run));
            p99.push_back(Percentile(run.lateness, 99));
            worst.push_back(run.lateness.empty() ? 0 : *std::max_element(run.lateness.begin(), run.lateness.end()));
        }
        allPass &= Report("flood without line breaks: lateness p99", everyByte && Median(p99) < 16,
                          Format("%.0f MiB, ", static_cast<double>(unbroken) / kMiB) + Seconds(times) +
                              "; p99 of each repeat " + Spread(p99, "ms", "%.1f") + "; worst tick " +
                              Spread(worst, "ms", "%.1f") + " (target: median p99 < 16 ms)");
    }
    if (part("reader")) {
        const TimeLimit limit("flood with a screen reader", 300);
        allPass &= ScreenReaderFloods(form, total, repeats);
    }
    if (part("filelog")) {
        const TimeLimit limit("flood with the file log", 300);
        allPass &= FileLogFloods(form, total, repeats);
    }
    form.findChild<QPushButton*>("btn2")->click();
    return allPass ? 0 : 1;
}
