/*
 * Builds a modal form with a port field and an adapter list, runs it, and joins the two choices
 * into one text. Each list entry carries its address as item data, and that data, not the visible
 * label, decides the form of the answer.
 */
#include "windows/ListenDialog.h"

#include "platform/BoardListener.h"
#include "system/Interfaces.h"
#include "text/Ipv4Text.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace orvalis::manager {

QString AskListenAt(QWidget* parent, const QString& caption, const QString& port) {
    // Lives on the stack and owns the widgets below, so their values must be read before the
    // function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmAguardar"));
    dialog.setWindowTitle(caption);
    auto* form = new QFormLayout(&dialog);
    auto* portEdit = new QLineEdit(port, &dialog);
    portEdit->setObjectName(QStringLiteral("edtPORTA"));
    portEdit->setAccessibleName(QStringLiteral("Porta TCP"));
    form->addRow(QStringLiteral("Porta TCP:"), portEdit);
    auto* adapters = new QComboBox(&dialog);
    adapters->setObjectName(QStringLiteral("cbADAPTADOR"));
    adapters->setAccessibleName(QStringLiteral("Adaptador"));
    // The empty data marks "all adapters"; being added first, this entry is the default.
    adapters->addItem(QStringLiteral("Todos os adaptadores"), QString());
    std::vector<system::NetworkAdapter> list;
    system::ListInterfaces(list);
    for (const system::NetworkAdapter& a : list) {
        // Adapters that are down are left out; if none is up, the entry above remains the only
        // choice.
        if (!a.up) continue;
        const QString address = QString::fromStdString(text::Ipv4Text(a.address));
        adapters->addItem(QString::fromStdString(a.name) + QStringLiteral(" (") + address + QStringLiteral(")"),
                          address);
    }
    form->addRow(QStringLiteral("Adaptador:"), adapters);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aguardar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Without a port there is nothing to wait on (an empty answer is a cancel).
    QPushButton* wait = buttons->button(QDialogButtonBox::Ok);
    QObject::connect(portEdit, &QLineEdit::textChanged, wait,
                     [wait](const QString& text) { wait->setEnabled(!text.trimmed().isEmpty()); });
    // textChanged is not emitted for text given to the constructor, so the button's first state is
    // set here.
    wait->setEnabled(!port.trimmed().isEmpty());
    portEdit->selectAll();
    if (dialog.exec() != QDialog::Accepted) return {};
    const QString address = adapters->currentData().toString();
    const QString typed = portEdit->text().trimmed();
    // With " 5000 " typed, the first entry yields "5000" and an adapter's entry yields its
    // address, a colon and "5000".
    return address.isEmpty() ? typed : address + QStringLiteral(":") + typed;
}

}  // namespace orvalis::manager
