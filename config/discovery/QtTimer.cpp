/*
 * Drives the timer interface with a QTimer, whose timeouts are passed on to Elapsed.
 */
#include "discovery/QtTimer.h"

namespace orvalis::config {

QtTimer::QtTimer(int intervalMs) : Timer(intervalMs) {
    // Qt's default coarse type may deviate by about 5%.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Elapsed(); });
}

void QtTimer::StartCount(int intervalMs) { timer_.start(intervalMs); }

void QtTimer::StopCount() { timer_.stop(); }

}  // namespace orvalis::config
