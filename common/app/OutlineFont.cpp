/*
 * Picks a font by asking the font database about each family in turn, and shrinks button captions
 * by measuring them against the button's current width, so buttons need their final size and font
 * before FitButtonCaptions runs.
 */
#include "app/OutlineFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>

namespace orvalis::app {

QFont OutlineFont(const QStringList& families, int pixelSize) {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setFamilies(families);
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (QFontDatabase::hasFamily(families[i]) && QFontDatabase::isSmoothlyScalable(families[i])) {
            font.setFamilies(families.mid(i));
            break;
        }
    }
    return font;
}

void FitButtonCaptions(QWidget* window, int smallest) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        QString text = button->text();
        // "Salvar && &Sair" is drawn as "Salvar & Sair" and must be measured so: \x01 holds the
        // place of the doubled ampersands while the single ones, which only mark a shortcut, are
        // removed.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        QFont font = button->font();
        const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) + 8 <= button->width(); };
        if (fits() || font.pixelSize() <= smallest) continue;
        while (!fits() && font.pixelSize() > smallest) font.setPixelSize(font.pixelSize() - 1);
        button->setFont(font);
    }
}

}  // namespace orvalis::app
