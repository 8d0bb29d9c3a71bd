#pragma once
// Small helpers shared by the benchmarks: clocks, memory, results.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvalis::bench {

inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

inline double Median(std::vector<double> values) { return Percentile(std::move(values), 50); }

// Prints one target's line; returns whether it passed.
inline bool Report(const char* target, bool pass, const std::string& detail) {
    std::printf("%-40s %s  %s\n", target, pass ? "PASS" : "FAIL", detail.c_str());
    std::fflush(stdout);
    return pass;
}

// Prints a figure that has no target.
inline void Note(const char* what, const std::string& detail) {
    std::printf("%-40s info  %s\n", what, detail.c_str());
    std::fflush(stdout);
}

// `format` takes doubles only (%f, %.1f, %.0f ...).
template <typename... Numbers>
inline std::string Format(const char* format, Numbers... numbers) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(numbers)...);
    return buffer;
}

// "min a, median b, max c" of a run's measurements, in `unit`.
inline std::string Spread(const std::vector<double>& values, const char* unit, const char* format = "%.2f") {
    if (values.empty()) return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char buffer[256];
    const std::string f = std::string("min ") + format + " %s, median " + format + " %s, max " + format + " %s";
    std::snprintf(buffer, sizeof buffer, f.c_str(), *low, unit, Median(values), unit, *high, unit);
    return buffer;
}

// A part's time limit: if it is still running after `seconds` (a question
// box left open, a peer that never sends, a flood that never ends), the
// program prints the part's FAIL and ends at once with status 3.
class TimeLimit {
public:
    TimeLimit(std::string what, double seconds) : what_(std::move(what)) {
        thread_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; })) return;
            std::printf("%-40s FAIL  no result within its time limit of %.0f s\n", what_.c_str(), seconds);
            std::fflush(stdout);
            std::_Exit(3);
        });
    }
    ~TimeLimit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace orvalis::bench
