#pragma once
// What the device list offers beyond its rows, without moving a control: a
// context menu with "Copiar" (Ctrl+C: the current row as "MAC<tab>IP") and
// "Exportar lista…" (every listed board into a CSV file), and a tooltip on
// each row that tells on which adapter the board answered and whether its IP
// lies in that adapter's subnet. The menu also holds "Verificar envios",
// the switch of checked writes.

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "protocol/Tparametros.h"

class QAction;
class QMenu;
class QTableWidget;
class QWidget;

namespace orvalis::config {

class DeviceListActions : public QObject {
    Q_OBJECT
public:
    // Lines every tooltip ends with (UTF-8): adapters a send did not reach.
    using Notes = std::function<std::vector<std::string>()>;

    DeviceListActions(QTableWidget* list, const DeviceState& state, Notes notes);

    // Handlers.
    void CopiarClick();
    void ExportarListaClick();

    // The tooltip of a list row (1 = first row below the title), as plain
    // text; empty when there is nothing to say.
    QString RowToolTip(int row) const;

    QMenu* Menu = nullptr;
    QAction* Copiar = nullptr;
    QAction* ExportarLista = nullptr;
    // "Verificar envios": checked writes, off until the user turns them on;
    // the choice is kept for the user's next start.
    QAction* VerificarEnvios = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HoldsDevice(int row) const { return row >= 1 && row <= state_.TotalEquipamentos; }

    QTableWidget* list_;
    const DeviceState& state_;
    Notes notes_;
};

}  // namespace orvalis::config
