#pragma once
// The discovery cycle: empties the device list, shows the wait dialog,
// broadcasts the discovery request once, and turns every reply record into a
// slot of the device table and a row of the list.

#include <functional>
#include <string>
#include <string_view>

#include "discovery/Timer.h"
#include "protocol/DiscoveryTimes.h"
#include "protocol/Tparametros.h"

namespace orvalis::config {

// What the cycle needs of the main window and the wait dialog.
class DiscoveryView {
public:
    virtual ~DiscoveryView() = default;
    virtual void ClearDevices() = 0;
    virtual void AppendDevice(const std::string& mac, const std::string& ip) = 0;
    virtual void ShowWaitDialog() = 0;  // shows it and brings it to the front
    virtual void HideWaitDialog() = 0;
    virtual void SetProgress(int position) = 0;
    virtual int Progress() const = 0;
    // The wait dialog has closed: the cycle's first answers are in.
    virtual void CycleClosed() {}
};

class DiscoveryCycle {
public:
    using Broadcast = std::function<void(std::string_view datagram)>;
    using ReportError = std::function<void(const std::string& message)>;

    static constexpr int kProgressMax = kProgressSteps;

    // Binds the three timers (step, close, request) to the handlers below;
    // their intervals are those of protocol/DiscoveryTimes.h.
    // A failed broadcast in the request timer goes to reportError.
    DiscoveryCycle(DeviceState& state, Timer& timer1, Timer& timer2, Timer& timer3, DiscoveryView& view,
                   Broadcast broadcast, ReportError reportError);

    void Start();        // starts a cycle; a running one is not refused
    void Timer1Timer();  // step timer
    void Timer2Timer();  // close timer
    void Timer3Timer();  // request timer; throws what the broadcast throws
    // The reply handler: every 65-byte record with the reply magic takes the
    // next slot and one row, and the slot's origin becomes `origin`. Records
    // that find all 255 slots used are dropped.
    void IdUDPServer1UDPRead(const std::string& datagram, const ReplyOrigin& origin = {});

    // Records with the reply magic since the latest Start, the dropped ones
    // included.
    int Answered() const { return answered_; }

private:
    DeviceState& state_;
    Timer& timer1_;
    Timer& timer2_;
    Timer& timer3_;
    DiscoveryView& view_;
    Broadcast broadcast_;
    int answered_ = 0;
};

}  // namespace orvalis::config
