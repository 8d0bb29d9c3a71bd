#include "discovery/Forms.h"

#include <QAction>
#include <QApplication>
#include <QIcon>

#include "app/OutlineFont.h"
#include "app/Translations.h"
#include "program/ConfigErrorBox.h"
#include "discovery/DeviceListActions.h"

namespace orvalis::config {

QFont ProgramFont() { return app::OutlineFont({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}, 11); }

void SetUpApplication() {
    app::LoadQtTranslations();
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("orvalis-config"), QIcon(QStringLiteral(":/icons/orvalis-config.png"))));
    QApplication::setFont(ProgramFont());
    QApplication::setQuitOnLastWindowClosed(false);
}

Forms::Forms(DeviceState& state, EndpointAddresses addresses)
    : frmPrincipal(state, std::move(addresses)),
      frmAguarde(&frmPrincipal),
      frmConfiguracoes(state, frmPrincipal.IdUDPClient1()) {
    frmPrincipal.SetWaitDialog(&frmAguarde);
    frmPrincipal.SetOpenSettings([this] { frmConfiguracoes.Abrir(); });
    frmConfiguracoes.SetWriteChecks([this] { return frmPrincipal.ListActions->VerificarEnvios->isChecked(); },
                                    [this](const SentToBoard& sent) { frmPrincipal.ConfirmWrite(sent); });
}

}  // namespace orvalis::config
