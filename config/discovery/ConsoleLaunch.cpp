#include "discovery/ConsoleLaunch.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>

#include "qtcore/QStringCodePage.h"
#include "program/ConfigErrorBox.h"
#include "system/Interfaces.h"
#include "system/Ipv4.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {

namespace {

ConsoleLaunch::Starter& InstalledStarter() {
    static ConsoleLaunch::Starter starter;
    return starter;
}

QString& ProgramFolder() {
    static QString folder;
    return folder;
}

#ifdef Q_OS_WIN
const QString kConsoleProgram = QStringLiteral("OrvalisManager.exe");
#else
const QString kConsoleProgram = QStringLiteral("OrvalisManager");
#endif

// A record's field as the console takes it: the dialog's form keeps blanks
// inside and after the digit groups of an address.
QString Field(const std::string& text) { return app::FromWindows1252(text).remove(u' '); }

// The last three octets of the MAC address, six hexadecimal digits.
QString SubMac(const std::string& mac) {
    const QString digits = Field(mac).remove(u':').remove(u'-').toUpper();
    return digits.right(6);
}

std::vector<std::uint32_t> LocalAddresses() {
    std::vector<system::NetworkAdapter> adapters;
    system::ListInterfaces(adapters);
    std::vector<std::uint32_t> addresses;
    for (const auto& a : adapters) addresses.push_back(a.address);
    return addresses;
}

}  // namespace

ConsoleStart ConsoleFor(const Tparametros& board, const std::vector<std::uint32_t>& local) {
    ConsoleStart start;
    const QString submac = SubMac(board.MACAdd);
    if (Field(board.OpeMod) != u"1") {
        // The record's text as the console reads a typed address (no blanks,
        // no leading zeros).
        const auto address = text::ParseIpv4(Field(board.LocIPAdd).toStdString(), text::Ipv4Form::Masked);
        const QString host = address ? QString::fromStdString(text::Ipv4Text(*address)) : Field(board.LocIPAdd);
        start.arguments = {QStringLiteral("--connect"), host + u':' + Field(board.LocPor), QStringLiteral("--submac"),
                           submac};
        return start;
    }
    const QString remote = Field(board.RemIPAdd);
    const QString port = Field(board.RemPor);
    start.arguments = {QStringLiteral("--listen"), port, QStringLiteral("--submac"), submac};
    const auto address = text::ParseIpv4(remote.toStdString(), text::Ipv4Form::Masked);
    const bool ours = address && std::find(local.begin(), local.end(), *address) != local.end();
    if (!ours)
        start.notice =
            QStringLiteral("A placa conecta-se a %1:%2, que não é um endereço deste computador.").arg(remote, port);
    return start;
}

QStringList ConsolePlaces(const QString& folder) {
    // Installed, the console lies beside OrvalisConfig; in the build tree,
    // OrvalisConfig is config/discovery/ and the console manager/.
    return {folder + u'/' + kConsoleProgram, folder + QStringLiteral("/../../manager/") + kConsoleProgram};
}

void ConsoleLaunch::SetStarter(Starter starter) { InstalledStarter() = std::move(starter); }

void ConsoleLaunch::SetProgramFolder(const QString& folder) { ProgramFolder() = folder; }

ConsoleLaunch::ConsoleLaunch(QTableWidget* list, QMenu* menu, const DeviceState& state, Status status)
    : QObject(list), list_(list), state_(state), status_(std::move(status)) {
    AbrirConsole = new QAction(QStringLiteral("Abrir console"), list);
    AbrirConsole->setObjectName("AbrirConsole");
    AbrirConsole->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    AbrirConsole->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(AbrirConsole, &QAction::triggered, this, [this] { AbrirConsoleClick(); });
    list->addAction(AbrirConsole);
    menu->insertAction(menu->actions().value(0), AbrirConsole);
    // Only a row that holds a board opens a console.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const int row = list_->currentRow() + 1;
        AbrirConsole->setEnabled(row >= 1 && row <= state_.TotalEquipamentos);
    });
}

void ConsoleLaunch::AbrirConsoleClick() {
    const int row = list_->currentRow() + 1;
    if (row < 1 || row > state_.TotalEquipamentos) return;
    const QString folder = ProgramFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder();
    QString program;
    const QStringList places = ConsolePlaces(folder);
    for (const QString& place : places)
        if (QFileInfo(place).isExecutable() && QFileInfo(place).isFile()) {
            program = QFileInfo(place).canonicalFilePath();
            break;
        }
    if (program.isEmpty()) {
        QStringList shown;
        for (const QString& place : places) shown << QFileInfo(place).absoluteFilePath();
        ShowErrorBox(list_->window(), app::ToWindows1252(QStringLiteral("O console (%1) não foi encontrado em: %2")
                                                             .arg(kConsoleProgram, shown.join(QStringLiteral("; ")))));
        return;
    }
    ConsoleStart start = ConsoleFor(state_.Equipamentos[row], LocalAddresses());
    // A board the address book names: the console's log starts with it.
    if (const std::string& name = state_.Origins[row].name; !name.empty())
        start.arguments << QStringLiteral("--name") << QString::fromStdString(name);
    if (!start.notice.isEmpty()) status_(start.notice);
    const bool started = InstalledStarter() ? InstalledStarter()(program, start.arguments)
                                            : QProcess::startDetached(program, start.arguments);
    if (!started)
        ShowErrorBox(list_->window(),
                     app::ToWindows1252(QStringLiteral("O console %1 não pôde ser iniciado.").arg(program)));
}

}  // namespace orvalis::config
