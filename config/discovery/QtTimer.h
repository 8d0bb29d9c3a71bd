#pragma once
// The discovery cycle's timer on a QTimer of the UI thread.

#include <QTimer>

#include "discovery/Timer.h"

namespace orvalis::config {

class QtTimer : public Timer {
public:
    explicit QtTimer(int intervalMs);

private:
    void StartCount(int intervalMs) override;
    void StopCount() override;

    QTimer timer_;
};

}  // namespace orvalis::config
