#include "discovery/Forms.h"

#include <QAction>
#include <QApplication>

#include "app/Translations.h"
#include "app/WindowIcon.h"
#include "program/ConfigErrorBox.h"
#include "discovery/DeviceListActions.h"

namespace orvalis::config {

// Both faces are outline faces wherever they are present, so the first
// present is the face: Qt's own matching takes it, with no look through the
// font database at start.
QFont ProgramFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return font;
}

void SetUpApplication() {
    app::LoadQtTranslations();
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    app::SetWindowIconAfterStart(QStringLiteral("orvalis-config"), QStringLiteral(":/icons/orvalis-config.png"));
    QApplication::setFont(ProgramFont());
    QApplication::setQuitOnLastWindowClosed(false);
}

Forms::Forms(DeviceState& state, EndpointAddresses addresses)
    : frmPrincipal(state, std::move(addresses)),
      frmAguarde(&frmPrincipal),
      frmConfiguracoes(state, frmPrincipal.IdUDPClient1()) {
    frmPrincipal.SetWaitDialog(&frmAguarde);
    frmPrincipal.SetOpenSettings([this] { frmConfiguracoes.Abrir(); });
    // The switch is read at each call, so toggling it takes effect without rewiring. The callbacks
    // hold this, so the object must stay where it was built.
    frmConfiguracoes.SetWriteChecks([this] { return frmPrincipal.ListActions->VerificarEnvios->isChecked(); },
                                    [this](const SentToBoard& sent) { frmPrincipal.ConfirmWrite(sent); });
}

}  // namespace orvalis::config
