// Start-up, measured from outside: each program is started on an X server of
// the benchmark's own (Xvfb), with a session bus and a runtime folder of its
// own, as a user's desktop starts it, and timed from fork/exec
// to the map of its first window, as the X server reports it; its peak
// memory (VmHWM) is read at that moment, and it is then asked to end. Ten
// rounds of a bare Qt Widgets program with one similar window, OrvalisConfig
// and OrvalisManager in turn, so that a change of the machine's load falls
// on all three; each program's medians against the bare program's.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

using namespace orvalis::bench;

namespace {

constexpr int kRounds = 10;
constexpr double kTarget = 1.1;

// A figure of /proc/PID/status in kB.
long ProcessStatusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// A server of the benchmark's own, ended with it, that writes where it
// can be reached as one line to the descriptor given after `fdOption`; that line.
std::string StartServer(const char* program, const std::string& fdOption, const std::vector<std::string>& more) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t server = ::fork();
    if (server == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        std::vector<std::string> words = {program, fdOption, std::to_string(fds[1])};
        words.insert(words.end(), more.begin(), more.end());
        std::vector<char*> args;
        for (std::string& w : words) args.push_back(w.data());
        args.push_back(nullptr);
        ::execvp(program, args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while (text.find('\n') == std::string::npos && (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    return text.substr(0, text.find('\n'));
}

double MonotonicMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Run {
    double ms = 0;
    double peakKb = 0;
};

// Watches the root window for the map of a top-level window.
class Screen {
public:
    explicit Screen(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        ok_ = true;
    }
    ~Screen() { xcb_disconnect(connection_); }
    bool Ok() const { return ok_; }
    // Waits until a window not of a menu or tip is mapped, or `limitMs`
    // passes; the time of the map, or a negative number.
    double WaitForMap(double limitMs) {
        const double end = MonotonicMs() + limitMs;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped) return MonotonicMs();
            }
            const double left = end - MonotonicMs();
            if (left <= 0 || xcb_connection_has_error(connection_)) return -1;
            pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left) + 1);
        }
    }
    // Drops what is still queued (the last program's windows going away).
    void Drain() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

private:
    xcb_connection_t* connection_ = nullptr;
    bool ok_ = false;
};

// Ends `child`: asked first (the programs close their windows and sockets on
// SIGTERM), then killed if it is still there after 5 s.
void End(pid_t child) {
    ::kill(child, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child) return;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

bool Once(Screen& screen, const std::string& display, const std::string& program, Run* run) {
    screen.Drain();
    const double start = MonotonicMs();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const double mapped = screen.WaitForMap(20000);
    run->peakKb = static_cast<double>(ProcessStatusKb(child, "VmHWM"));
    run->ms = mapped - start;
    End(child);
    return mapped > 0 && run->peakKb > 0;
}

// Every program's runs, taken in rounds (bare, then each program, then the
// next round), so that a change of the machine's load falls on all alike.
struct Runs {
    std::vector<double> ms, kb;
};

}  // namespace

int main(int, char** argv) {
    const TimeLimit limit("startup", 150);
    const std::string self = argv[0];
    const std::string dir = self.substr(0, self.rfind('/') + 1);
    const std::vector<std::string> names = {"bare Qt Widgets window", "OrvalisConfig", "OrvalisManager"};
    const std::vector<std::string> programs = {dir + "startup_bare", dir + "../config/discovery/OrvalisConfig",
                                               dir + "../manager/OrvalisManager"};
    const std::string number = StartServer("Xvfb", "-displayfd",
                                           {"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    if (number.empty()) return Report("startup", false, "no X server (Xvfb) started") ? 0 : 1;
    const std::string display = ":" + number;
    // The desktop's session bus (without one, each program would start a bus
    // of its own through dbus-launch) and runtime folder.
    const std::string bus = StartServer("dbus-daemon", "--print-address", {"--session", "--nofork"});
    if (bus.empty()) return Report("startup", false, "no session bus (dbus-daemon) started") ? 0 : 1;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    char runtime[] = "/tmp/bench-startup-XXXXXX";
    if (!::mkdtemp(runtime)) return Report("startup", false, "no runtime folder") ? 0 : 1;
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    Screen screen(display);
    if (!screen.Ok()) return Report("startup", false, "no connection to the X server " + display) ? 0 : 1;
    std::vector<Runs> runs(programs.size());
    for (int i = 0; i < kRounds; ++i)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Run r;
            if (!Once(screen, display, programs[p], &r))
                return Report(("startup: " + names[p]).c_str(), false, "no window mapped within 20 s") ? 0 : 1;
            runs[p].ms.push_back(r.ms);
            runs[p].kb.push_back(r.peakKb);
        }
    const Runs& bare = runs[0];
    Note("startup: bare Qt Widgets window", Spread(bare.ms, "ms", "%.1f") +
                                                Format("; peak memory median %.1f MiB", Median(bare.kb) / 1024) +
                                                Format(" (%.0f runs each, exec to first map on Xvfb)", kRounds));
    bool allPass = true;
    for (std::size_t p = 1; p < names.size(); ++p) {
        const Runs& run = runs[p];
        const double time = Median(run.ms) / Median(bare.ms), memory = Median(run.kb) / Median(bare.kb);
        allPass &= Report(
            ("startup time: " + names[p]).c_str(), time <= kTarget,
            Format("median %.1f ms vs bare %.1f ms: %.2fx (target <= 1.1x); ", Median(run.ms), Median(bare.ms), time) +
                Spread(run.ms, "ms", "%.1f"));
        allPass &= Report(("startup memory: " + names[p]).c_str(), memory <= kTarget,
                          Format("%.1f MiB vs bare %.1f MiB: %.2fx (target <= 1.1x)", Median(run.kb) / 1024,
                                 Median(bare.kb) / 1024, memory));
    }
    ::rmdir(runtime);  // the programs' lock files are gone with them
    return allPass ? 0 : 1;
}
