#pragma once
// "Abrir console" in the device list's context menu (Ctrl+Enter on a row):
// starts OrvalisManager for the board of the current row, so that nobody
// types its address and SUB MAC by hand. A board in server mode is opened
// at its local IP address and port (--connect); for a board in client mode
// the console waits on the board's remote port (--listen), and when the
// remote IP address is none of this PC's addresses the status text says so
// first. Each start is a console window of its own.
//
// The console program is looked for beside OrvalisConfig: the install folder
// on Windows, the same bin folder on Linux, or the build tree's console
// folder when run from the build tree. Missing, an error box names where.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "protocol/Tparametros.h"

class QAction;
class QMenu;
class QTableWidget;

namespace orvalis::config {

// The console's command line for one board, and the status text to show
// before starting it (empty when there is nothing to say). `local`: this
// PC's IPv4 addresses.
struct ConsoleStart {
    QStringList arguments;
    QString notice;
};
ConsoleStart ConsoleFor(const Tparametros& board, const std::vector<std::uint32_t>& local);

// Where the console program is looked for, in order, for OrvalisConfig in
// `folder`.
QStringList ConsolePlaces(const QString& folder);

class ConsoleLaunch : public QObject {
    Q_OBJECT
public:
    // Starts `program` with `arguments`, detached; false when it could not.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
    using Status = std::function<void(const QString& text)>;

    // Adds "Abrir console" to the list's context menu `menu` and its keys to
    // the list.
    ConsoleLaunch(QTableWidget* list, QMenu* menu, const DeviceState& state, Status status);

    void AbrirConsoleClick();

    // Replaces the start of the program (nullptr: QProcess::startDetached
    // again); tests use it to see what would start.
    static void SetStarter(Starter starter);
    // Replaces the folder OrvalisConfig runs from (empty: its own).
    static void SetProgramFolder(const QString& folder);

    QAction* AbrirConsole = nullptr;

private:
    QTableWidget* list_;
    const DeviceState& state_;
    Status status_;
};

}  // namespace orvalis::config
