// The write datagram of `orvalis set` against the one the configuration
// dialog's "Enviar" sends after the operator has made the same changes: both
// are caught on one UDP receiver and compared byte for byte.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../../support/ErrorBoxes.h"
#include "Boards.h"
#include "app/ErrorBox.h"
#include "settings/ListCombo.h"
#include "settings/MaskedEdit.h"
#include "orvalis/Settings.h"
#include "protocol/UdpEndpoints.h"
#include "UdpReceiver.h"
#include "settings/untConfiguracoes.h"

namespace orvalis::cli {
namespace {

using namespace config::testsupport;
using config::TfrmConfiguracoes;

struct Edit {
    Setting setting;
    const char* value;  // as given on the command line
};

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::string (*reply)();
    std::vector<Edit> edits;
};

// What the operator does in the dialog for one change: retypes the whole
// masked field, or picks the entry.
void Operate(TfrmConfiguracoes& dialog, const Change& change) {
    auto retype = [](config::MaskedEdit* field, const std::string& text) {
        field->setFocus();
        field->setSelection(0, static_cast<int>(field->Text().size()));
        QTest::keyClicks(field, QString::fromStdString(text));
    };
    auto pick = [](config::ListCombo* box, int index) { box->setCurrentIndex(index); };
    switch (change.setting) {
    case Setting::Ip: retype(dialog.medtLocIPAdd, change.value); break;
    case Setting::Mask: retype(dialog.medtSubNetMas, change.value); break;
    case Setting::Gateway: retype(dialog.medtGatIPAdd, change.value); break;
    case Setting::Port: retype(dialog.medtLocPor, change.value); break;
    case Setting::RemoteIp: retype(dialog.medtRemIPAdd, change.value); break;
    case Setting::RemotePort: retype(dialog.medtRemPor, change.value); break;
    case Setting::Inactivity: retype(dialog.medtConTim, change.value); break;
    case Setting::Mode: pick(dialog.cbbOpeMod, std::stoi(change.value)); break;
    case Setting::Dhcp: pick(dialog.cbbDHCP, std::stoi(change.value)); break;
    }
}

class SameAsTheDialog : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
    }
    void TearDown() override { app::SetResponder(nullptr); }
    UdpReceiver receiver;
    config::BroadcastSender sender{"255.255.255.255", receiver.Port()};
    std::vector<QString> errors;
};

TEST_P(SameAsTheDialog, WriteDatagram) {
    const Case& c = GetParam();
    std::vector<Change> changes;
    for (const Edit& e : c.edits) changes.push_back(ParseChange(e.setting, "test", e.value));

    // The dialog, with the operator's changes, then "Enviar".
    config::DeviceState state;
    Discover(state, 1, c.reply());
    TfrmConfiguracoes dialog(state, sender);
    dialog.Abrir();
    // The remote fields take keys in client mode only: the operator switches
    // to it for them, and back unless the mode is one of the changes.
    const auto touches = [&](Setting s) {
        return std::any_of(changes.begin(), changes.end(), [&](const Change& ch) { return ch.setting == s; });
    };
    const int mode = dialog.cbbOpeMod->ItemIndex();
    const bool remote = touches(Setting::RemoteIp) || touches(Setting::RemotePort);
    if (remote) dialog.cbbOpeMod->setCurrentIndex(1);
    for (const Change& ch : changes) Operate(dialog, ch);
    if (remote && !touches(Setting::Mode)) dialog.cbbOpeMod->setCurrentIndex(mode);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
    const auto fromDialog = receiver.Receive();
    ASSERT_TRUE(fromDialog.has_value()) << "the dialog sent nothing";

    // The command line's, from the same reply.
    config::Tparametros reported;
    const std::string reply = c.reply();
    config::DecodificarParametros(reinterpret_cast<const std::uint8_t*>(reply.data()), reported);
    const config::ParameterDatagram write = BuildWrite(reported, changes);
    sender.Send(config::AsBytes(write));
    const auto fromCli = receiver.Receive();
    ASSERT_TRUE(fromCli.has_value());

    EXPECT_EQ(Hex(*fromCli), Hex(*fromDialog));
    // And the write carries the changes.
    EXPECT_TRUE(ShowsChanges(Taken(write), changes));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SameAsTheDialog,
    testing::Values(
        Case{"address_only", &ReplyA, {{Setting::Ip, "10.1.2.3"}}},
        Case{"three_digit_groups", &ReplyA, {{Setting::Ip, "192.168.100.200"}, {Setting::Gateway, "192.168.100.1"}}},
        Case{"short_groups", &ReplyB, {{Setting::Ip, "1.2.3.4"}, {Setting::Gateway, "1.2.3.254"}}},
        Case{"remote_port_of_a_server", &ReplyA, {{Setting::RemotePort, "2100"}}},
        Case{"mask_and_port", &ReplyA, {{Setting::Mask, "255.255.0.0"}, {Setting::Port, "65535"}}},
        Case{"port_zero", &ReplyB, {{Setting::Port, "0"}}},
        Case{"client_with_remote",
             &ReplyA,
             {{Setting::Mode, "client"}, {Setting::RemoteIp, "10.9.8.7"}, {Setting::RemotePort, "1"}}},
        Case{"server_from_no_entry", &ReplyB, {{Setting::Mode, "server"}}},
        Case{"dhcp_off", &ReplyB, {{Setting::Dhcp, "off"}}}, Case{"dhcp_on", &ReplyA, {{Setting::Dhcp, "on"}}},
        Case{"timeout", &ReplyA, {{Setting::Inactivity, "7"}}},
        Case{"timeout_two_digits", &ReplyB, {{Setting::Inactivity, "99"}}},
        Case{"everything",
             &ReplyA,
             {{Setting::Ip, "172.16.0.2"},
              {Setting::Mask, "255.240.0.0"},
              {Setting::Gateway, "172.16.0.1"},
              {Setting::Port, "8080"},
              {Setting::Mode, "client"},
              {Setting::RemoteIp, "172.16.0.3"},
              {Setting::RemotePort, "8081"},
              {Setting::Dhcp, "on"},
              {Setting::Inactivity, "30"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::cli
