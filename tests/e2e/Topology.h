#pragma once
// OrvalisConfig's real windows on a PC with several adapters: the test runs
// in the PC's namespace of scripts/adapter-topology, and board peers run in
// the board namespaces around it.

#include <QPushButton>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "../support/ErrorBoxes.h"
#include "protocol/Adapters.h"
#include "BoardPeer.h"
#include "app/ErrorBox.h"
#include "discovery/Forms.h"

namespace orvalis::config::testsupport {

// The PID that holds a board namespace of the topology.
inline QString BoardNamespace(const char* variable) { return qEnvironmentVariable(variable); }

// Runs `ip ARGS` in the PC's namespace, or in a board namespace.
inline bool Ip(const QStringList& args, const QString& netnsPid = {}) {
    QProcess ip;
    if (netnsPid.isEmpty())
        ip.start("ip", args);
    else
        ip.start("nsenter", QStringList{"--net=/proc/" + netnsPid + "/ns/net", "ip"} + args);
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}

// Whether the system lists the interface as up (link included).
inline bool AdapterUp(const std::string& name) {
    const auto all = ListAdapters();
    return std::any_of(all.begin(), all.end(), [&](const auto& a) { return a.name == name && a.up; });
}

class TopologyTest : public ::testing::Test {
protected:
    DeviceState state;
    std::vector<QString> errors;
    std::unique_ptr<Forms> forms;

    void SetUp() override {
        ASSERT_FALSE(BoardNamespace("ORVALIS_NS_A").isEmpty()) << "runs under scripts/adapter-topology";
        app::SetResponder(
            orvalis::testsupport::ErrorBoxes([this](const QString&, const QString& text) { errors.push_back(text); }));
    }
    void TearDown() override {
        forms.reset();
        app::SetResponder(nullptr);
    }

    void Start() {
        forms = std::make_unique<Forms>(state);
        forms->frmPrincipal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms->frmPrincipal));
    }
    QTableWidget* List() { return forms->frmPrincipal.vlstedtrEquipamentos; }
    TfrmConfiguracoes& Dialog() { return forms->frmConfiguracoes; }
    bool WaitRows(int n, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return state.TotalEquipamentos == n && List()->rowCount() == n; }, timeoutMs);
    }
    void Refresh() { QTest::mouseClick(forms->frmPrincipal.btnAtualizar, Qt::LeftButton); }

    // "MAC adapter" of every row; adapter "?" when unknown.
    std::vector<std::string> RowsByAdapter() {
        std::vector<std::string> rows;
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot) {
            const auto& adapter = state.Origins[slot].adapter;
            rows.push_back(state.Equipamentos[slot].MACAdd + " " + (adapter ? adapter->name : "?"));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The row (from 1) of the board with that MAC that answered on that adapter; 0 if none.
    int RowOf(const std::string& mac, const std::string& adapter) {
        for (int slot = 1; slot <= state.TotalEquipamentos; ++slot)
            if (state.Equipamentos[slot].MACAdd == mac && state.Origins[slot].adapter &&
                state.Origins[slot].adapter->name == adapter)
                return slot;
        return 0;
    }
    void OpenRow(int row) {
        const QPoint centre = List()->visualRect(List()->model()->index(row - 1, 0)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, centre);
    }
    void Retype(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
};

// Log lines of the datagrams the program sends, as the peer writes them.
inline QString WriteLine(const QString& macHex) { return "udp 65 " + QByteArray("KT-XD").toHex() + macHex; }
inline QString OrderLine(const char* order, const QString& macHex) {
    return "udp 11 " + QByteArray(order).toHex() + macHex;
}
inline bool LogHas(const orvalis::testsupport::BoardPeer& peer, const QString& prefix) {
    const auto log = peer.Log();
    return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(prefix); });
}
inline int CountOf(const orvalis::testsupport::BoardPeer& peer, const QString& line) {
    const auto log = peer.Log();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace orvalis::config::testsupport
