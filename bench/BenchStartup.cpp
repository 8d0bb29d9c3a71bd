// Start-up: the time from exec to the first window shown, and the peak
// memory, of each program against a bare Qt Widgets program, 15 runs each
// (their median against the bare program's).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "BenchSupport.h"

using namespace orvalis::bench;

namespace {

struct Run {
    double ms = 0;
    double peakKb = 0;
};

// Runs one program with its standard output on a pipe and takes the figures from the "shown" line
// that its ShownProbe prints. False when the pipe can't be made or the output doesn't begin with
// such a line.
bool Once(const std::string& program, Run* run) {
    int out[2];
    if (::pipe(out) != 0) return false;
    // Taken before the fork, so process creation, exec and library loading all count. The probe
    // reads the same system-wide clock, which makes the two times comparable.
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Reading ends only when no write end remains open, hence the parent's close just above.
    // Draining the pipe before waitpid keeps a child from blocking on a full one.
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    long long shownNs = 0;
    long peak = 0;
    // A failed exec exits with 127 and no text, so it is caught here and not through status.
    if (std::sscanf(text.c_str(), "shown %lld %ld", &shownNs, &peak) != 2) return false;
    // For example, a start at 5 s + 200,000,000 ns and a shownNs of 5,350,000,000 give 150,000,000
    // ns, or 150 ms.
    run->ms = static_cast<double>(shownNs - (static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec)) /
              1e6;
    run->peakKb = static_cast<double>(peak);
    return true;
}

// Every program's runs, taken in rounds (bare, then each program, then the
// next round), so that a change of the machine's load falls on all alike.
struct Runs {
    std::vector<double> ms, kb;
};

// (*runs)[p] belongs to programs[p]. The first failed run ends the whole measurement, leaving the
// lists partly filled.
bool Measure(const std::vector<std::string>& programs, int rounds, std::vector<Runs>* runs) {
    runs->assign(programs.size(), Runs{});
    for (int i = 0; i < rounds; ++i)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Run r;
            if (!Once(programs[p], &r)) return false;
            (*runs)[p].ms.push_back(r.ms);
            (*runs)[p].kb.push_back(r.peakKb);
        }
    return true;
}

}  // namespace

int main(int, char** argv) {
    const std::string dir = [&] {
        std::string self = argv[0];
        // "build/startup" gives "build/". Without a slash, npos + 1 wraps to 0 and dir is empty,
        // so execl looks in the current directory.
        return self.substr(0, self.rfind('/') + 1);
    }();
    // The bare program must stay first: runs[0] is the baseline and the comparison starts at 1.
    const std::vector<std::string> names = {"startup_bare", "startup_config", "startup_manager"};
    std::vector<std::string> programs;
    for (const std::string& name : names) programs.push_back(dir + name);
    std::vector<Runs> runs;
    if (!Measure(programs, 15, &runs)) {
        std::printf("startup: a probe did not report\n");
        return 1;
    }
    const Runs& bare = runs[0];
    bool allPass = true;
    for (std::size_t p = 1; p < names.size(); ++p) {
        const Runs& run = runs[p];
        const double time = Median(run.ms) / Median(bare.ms), memory = Median(run.kb) / Median(bare.kb);
        // &= still calls Report after a failure, so each target gets its line.
        allPass &= Report(("startup time: " + names[p]).c_str(), time <= 1.5,
                          Format("%.2fx the bare median (target <= 1.5x); ", time) + Spread(run.ms, "ms", "%.1f") +
                              "; bare " + Spread(bare.ms, "ms", "%.1f"));
        allPass &= Report(("startup memory: " + names[p]).c_str(), memory <= 1.5,
                          Format("%.1f MiB vs bare %.1f MiB: %.2fx (target <= 1.5x)", Median(run.kb) / 1024,
                                 Median(bare.kb) / 1024, memory));
    }
    return allPass ? 0 : 1;
}
