#include "discovery/DiscoveryCycle.h"

#include <algorithm>

#include "protocol/Codec.h"

namespace orvalis::config {

DiscoveryCycle::DiscoveryCycle(DeviceState& state, Timer& timer1, Timer& timer2, Timer& timer3, DiscoveryView& view,
                               Broadcast broadcast, ReportError reportError)
    : state_(state), timer1_(timer1), timer2_(timer2), timer3_(timer3), view_(view), broadcast_(std::move(broadcast)) {
    timer1_.OnTimer = [this] { Timer1Timer(); };
    timer2_.OnTimer = [this] { Timer2Timer(); };
    // The handler's exception is caught here so that a failed broadcast does not escape into the
    // timer's caller.
    timer3_.OnTimer = [this, report = std::move(reportError)] {
        try {
            Timer3Timer();
        } catch (const std::exception& e) {
            if (report) report(e.what());
        }
    };
}

void DiscoveryCycle::Start() {
    state_.TotalEquipamentos = 0;
    answered_ = 0;
    view_.ClearDevices();
    view_.SetProgress(0);
    timer1_.SetInterval(kStepFirstMs);
    timer1_.SetEnabled(true);
    timer3_.SetEnabled(true);
}

void DiscoveryCycle::Timer1Timer() {
    timer1_.SetEnabled(false);
    timer1_.SetInterval(kStepMs);
    view_.ShowWaitDialog();
    // From 0, the first step gives 1 and rearms this timer; the second gives 2, the maximum, and
    // starts the close timer instead.
    view_.SetProgress(std::min(view_.Progress() + 1, kProgressMax));
    if (view_.Progress() == kProgressMax)
        timer2_.SetEnabled(true);
    else
        timer1_.SetEnabled(true);
}

void DiscoveryCycle::Timer2Timer() {
    timer2_.SetEnabled(false);
    view_.HideWaitDialog();
    view_.CycleClosed();
}

void DiscoveryCycle::Timer3Timer() {
    timer3_.SetEnabled(false);
    // Enabled before the broadcast, which may throw: the steps then still run on and the wait
    // dialog gets closed.
    timer1_.SetEnabled(true);
    broadcast_(kDiscoveryRequest);
}

void DiscoveryCycle::IdUDPServer1UDPRead(const std::string& datagram, const ReplyOrigin& origin) {
    ForEachReplyRecord(datagram, [&](const std::uint8_t* record) {
        ++answered_;
        if (state_.TotalEquipamentos >= TEquipamentos::kSlots) return true;  // table full: dropped
        ++state_.TotalEquipamentos;
        Tparametros& slot = state_.Equipamentos[state_.TotalEquipamentos];
        DecodificarParametros(record, slot);
        state_.Origins[state_.TotalEquipamentos] = origin;
        view_.AppendDevice(slot.MACAdd, slot.LocIPAdd);
        return true;
    });
}

}  // namespace orvalis::config
