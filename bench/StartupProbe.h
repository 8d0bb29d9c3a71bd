#pragma once
// Start-up probes: each builds its window as a program's main() does and, at
// the window's first exposure, prints the monotonic time and the peak memory
// and ends at once. bench_startup starts them and compares.

#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include "BenchSupport.h"

namespace orvalis::bench {

class ShownProbe : public QObject {
public:
    explicit ShownProbe(QWidget* window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                        StatusKb("VmHWM"));
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

}  // namespace orvalis::bench
