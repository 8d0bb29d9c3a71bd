#include "discovery/DeviceListActions.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QSaveFile>
#include <QTableWidget>
#include <QToolTip>

#include "protocol/BoardCsv.h"
#include "program/ConfigErrorBox.h"
#include "protocol/ReplyOrigin.h"
#include "app/FileFolders.h"
#include "app/Questions.h"
#include "qtcore/UserSettings.h"
#include "qtcore/QStringCodePage.h"
#include "system/LocalTime.h"

namespace orvalis::config {

namespace {

const QString kCheckWritesKey = QStringLiteral("OrvalisConfig/checkWrites");

QString ChooseFile(QWidget* parent) {
    const QString kind = QStringLiteral("OrvalisConfig/list");
    const QString chosen = app::AskSaveFile(parent, QStringLiteral("Exportar lista"),
                                            app::StartPath(kind, QStringLiteral("equipamentos.csv")),
                                            QStringLiteral("Arquivos CSV (*.csv)"));
    app::RememberFolder(kind, chosen);
    return chosen;
}

// A tooltip that shows its text as it is, whatever characters it holds.
QString PlainToolTip(const QString& text) {
    // Escaping comes first; done after the replacement, it would turn the inserted "<br>" into
    // visible text.
    return "<p style='white-space:pre'>" + text.toHtmlEscaped().replace('\n', "<br>") + "</p>";
}

}  // namespace

DeviceListActions::DeviceListActions(QTableWidget* list, const DeviceState& state, Notes notes)
    : QObject(list), list_(list), state_(state), notes_(std::move(notes)) {
    Copiar = new QAction(QStringLiteral("Copiar"), list);
    Copiar->setObjectName("Copiar");
    Copiar->setShortcut(QKeySequence::Copy);
    Copiar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(Copiar, &QAction::triggered, this, [this] { CopiarClick(); });
    list->addAction(Copiar);

    ExportarLista = new QAction(QStringLiteral("Exportar lista…"), list);
    ExportarLista->setObjectName("ExportarLista");
    connect(ExportarLista, &QAction::triggered, this, [this] { ExportarListaClick(); });

    Menu = new QMenu(list);
    Menu->setObjectName("mnuEquipamentos");
    Menu->addAction(Copiar);
    Menu->addAction(ExportarLista);

    VerificarEnvios = new QAction(QStringLiteral("Verificar envios"), list);
    VerificarEnvios->setObjectName("VerificarEnvios");
    VerificarEnvios->setCheckable(true);
    VerificarEnvios->setChecked(app::UserSettings()->value(kCheckWritesKey, false).toBool());
    connect(VerificarEnvios, &QAction::toggled, this,
            [](bool on) { app::UserSettings()->setValue(kCheckWritesKey, on); });
    Menu->addSeparator();
    Menu->addAction(VerificarEnvios);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Copiar->setEnabled(HoldsDevice(list_->currentRow() + 1));
        Menu->popup(list_->viewport()->mapToGlobal(at));
    });
    list->viewport()->installEventFilter(this);
}

void DeviceListActions::CopiarClick() {
    const int row = list_->currentRow();
    // This check also protects the item accesses below from a row of -1.
    if (!HoldsDevice(row + 1)) return;
    QGuiApplication::clipboard()->setText(list_->item(row, 0)->text() + '\t' + list_->item(row, 1)->text());
}

void DeviceListActions::ExportarListaClick() {
    auto* parent = list_->window();
    const QString name = ChooseFile(parent);
    if (name.isEmpty()) return;
    // Split as the user's spreadsheet splits (";" on a Brazilian Windows).
    const std::string csv = BoardCsv(state_, system::ListSeparator());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.data(), static_cast<qint64>(csv.size())) < 0 ||
        !file.commit()) {
        ShowErrorBox(parent,
                     app::ToWindows1252("Não foi possível gravar o arquivo \"" + name + "\": " + file.errorString()));
    }
}

QString DeviceListActions::RowToolTip(int row) const {
    QStringList lines;
    if (HoldsDevice(row)) {
        const std::string ip = app::ToWindows1252(list_->item(row - 1, 1)->text());
        lines << QString::fromStdString(OriginText(ip, state_.Origins[row]));
        // Two boards on one address: each names the other. The same board
        // listed twice (it answered on two adapters) is no conflict.
        const std::string& mac = state_.Equipamentos[row].MACAdd;
        std::vector<std::string> named;
        for (int other = 1; other <= state_.TotalEquipamentos; ++other) {
            const Tparametros& o = state_.Equipamentos[other];
            if (ip.empty() || o.LocIPAdd != ip || o.MACAdd == mac ||
                std::find(named.begin(), named.end(), o.MACAdd) != named.end())
                continue;
            named.push_back(o.MACAdd);
            lines << "Conflito de IP: " + app::FromWindows1252(ip) + " também é o IP de " +
                         app::FromWindows1252(o.MACAdd);
        }
    }
    if (notes_)
        for (const std::string& note : notes_()) lines << QString::fromStdString(note);
    return lines.join('\n');
}

bool DeviceListActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == list_->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Below the last row rowAt gives -1; the text then stays empty and a tooltip still showing
        // is hidden.
        const int row = list_->rowAt(help->pos().y());
        const QString text = row < 0 ? QString() : RowToolTip(row + 1);
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // The tooltip is tied to the area of both cells, so it stays while the mouse moves
            // between them and closes when it leaves the row.
            const QRect area = list_->visualRect(list_->model()->index(row, 0))
                                   .united(list_->visualRect(list_->model()->index(row, 1)));
            QToolTip::showText(help->globalPos(), PlainToolTip(text), list_->viewport(), area);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvalis::config
