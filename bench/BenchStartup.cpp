// Start-up: the time from exec to the first window shown, and the peak
// memory, of each program against a bare Qt Widgets program.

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

bool Once(const std::string& program, Run* run) {
    int out[2];
    if (::pipe(out) != 0) return false;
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
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    long long shownNs = 0;
    long peak = 0;
    if (std::sscanf(text.c_str(), "shown %lld %ld", &shownNs, &peak) != 2) return false;
    run->ms = static_cast<double>(shownNs - (static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec)) /
              1e6;
    run->peakKb = static_cast<double>(peak);
    return true;
}

bool Measure(const std::string& program, int times, Run* median) {
    std::vector<double> ms, kb;
    for (int i = 0; i < times; ++i) {
        Run r;
        if (!Once(program, &r)) return false;
        ms.push_back(r.ms);
        kb.push_back(r.peakKb);
    }
    median->ms = Median(ms);
    median->peakKb = Median(kb);
    return true;
}

}  // namespace

int main(int, char** argv) {
    const std::string dir = [&] {
        std::string self = argv[0];
        return self.substr(0, self.rfind('/') + 1);
    }();
    Run bare;
    if (!Measure(dir + "startup_bare", 15, &bare)) {
        std::printf("startup: the bare program did not report\n");
        return 1;
    }
    bool allPass = true;
    for (const char* name : {"startup_config", "startup_manager"}) {
        Run run;
        if (!Measure(dir + name, 15, &run)) {
            allPass &= Report(name, false, "did not report");
            continue;
        }
        const double time = run.ms / bare.ms, memory = run.peakKb / bare.peakKb;
        allPass &= Report((std::string("startup time: ") + name).c_str(), time <= 1.5,
                          Format("%.1f ms vs bare %.1f ms: %.2fx (target <= 1.5x)", run.ms, bare.ms, time));
        allPass &= Report(
            (std::string("startup memory: ") + name).c_str(), memory <= 1.5,
            Format("%.1f MiB vs bare %.1f MiB: %.2fx (target <= 1.5x)", run.peakKb / 1024, bare.peakKb / 1024, memory));
    }
    return allPass ? 0 : 1;
}
