/*
 * Builds the small progress dialog and chooses its place at each showing. The first showing is
 * centred on the screen; later ones are placed over the main window, whose position is read afresh
 * each time. The bar is only created here, and its value is set from outside through the public
 * pointer.
 */
#include "discovery/untAguarde.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

#include "discovery/Placement.h"
#include "app/ScreenFit.h"

namespace orvalis::config {

// The hints ask for a title bar without a close button. With no parent widget, the main window has
// to be passed in separately for placing.
TfrmAguarde::TfrmAguarde(QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow) {
    setObjectName("frmAguarde");
    setWindowTitle(QStringLiteral("Aguarde..."));
    setModal(false);
    setFixedSize(292, 66);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 0, 292, 66);

    Label1 = new QLabel(QStringLiteral("Aguarde, localizando equipamentos na rede..."), panel);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(11, 16);
    Label1->adjustSize();

    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setAccessibleName(Label1->text());
    ProgressBar1->setGeometry(11, 33, 270, 17);
    // Three positions, 0 to 2; QProgressBar ignores a value outside its range.
    ProgressBar1->setRange(0, 2);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TfrmAguarde::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window, and must not move the dialog.
    if (!event->spontaneous()) FormShow();
}

void TfrmAguarde::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAguarde::FormShow() {
    QPoint place;
    if (!shownBefore_) {
        // The first showing of a run is centred on the screen.
        const QScreen* s = screen();
        // Without a screen the centring works from an empty size instead of a null pointer.
        const QSize screenSize = s ? s->geometry().size() : QSize(0, 0);
        place = app::CentredIn(QRect(QPoint(0, 0), screenSize), frameGeometry().size());
        shownBefore_ = true;
    } else {
        const QPoint mainTopLeft = mainWindow_->frameGeometry().topLeft();
        // The inner area leaves out the frame, the caption and the menu bar.
        QSize mainInner = mainWindow_->size();
        // QMainWindow counts its menu bar in size(): a window 400 high with a menu of 21 gives an
        // inner height of 379.
        if (const auto* w = qobject_cast<const QMainWindow*>(mainWindow_); w && w->menuWidget())
            mainInner.rheight() -= w->menuWidget()->sizeHint().height();
        place = OverMainWindow(mainTopLeft, mainInner, size());
    }
    app::PlaceOnScreen(this, place);
}

}  // namespace orvalis::config
