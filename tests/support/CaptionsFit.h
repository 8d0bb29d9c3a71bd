#pragma once
// Every caption of a fixed window inside its control, measured with the font
// the control really gets (on Windows the system's face at the screen's DPI,
// elsewhere the platform's): push buttons, check boxes, radio buttons, group
// box titles, labels and tab captions. A clipped caption fails with its
// control's name, its text and both widths.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace orvalis::test {

// Brings the pages that hold `w` to the front (a page's groups are arranged
// once it is shown).
inline void BringPagesToFront(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* parent = p->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) stack->setCurrentWidget(p);
        if (auto* tabs = parent ? qobject_cast<QTabWidget*>(parent->parentWidget()) : nullptr)
            if (tabs->indexOf(p) >= 0) tabs->setCurrentWidget(p);
    }
}

// The caption as drawn: "&&" is one ampersand, a single one marks the mnemonic.
inline QString Drawn(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

inline std::string Describe(const QWidget* w, const QString& text, int needed, int room) {
    return w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
           " px, has " + std::to_string(room) + " (font " + QFontInfo(w->font()).family().toStdString() + " " +
           std::to_string(QFontInfo(w->font()).pixelSize()) + " px)";
}

// The window's own controls: Qt's inner parts (the editors, scroll bars and
// headers it builds) are left out by their empty or qt_ names.
inline bool OwnControl(const QWidget* w) {
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"));
}

inline void ExpectCaptionsFit(QWidget* window) {
    const QStyle* style = window->style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int radio = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    int measured = 0;
    const auto expectWithin = [&](QWidget* w, const QString& caption, int extra, int room) {
        const QString text = Drawn(caption);
        if (text.isEmpty()) return;
        ++measured;
        const int needed = w->fontMetrics().horizontalAdvance(text) + extra;
        EXPECT_LE(needed, room) << Describe(w, text, needed, room);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!OwnControl(w)) continue;
        BringPagesToFront(w);
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            expectWithin(b, b->text(), 8, b->width());
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            expectWithin(c, c->text(), indicator, c->width());
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            expectWithin(r, r->text(), radio, r->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            expectWithin(g, g->title(), 16, g->width());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
            // A status bar's text shows whole in its tooltip when it is longer.
            if (!l->toolTip().isEmpty() && l->toolTip() == l->text()) continue;
            const QString text = l->textFormat() == Qt::RichText ? QString() : l->text();
            expectWithin(l, text, 0, l->contentsRect().width());
            if (!text.isEmpty()) {
                EXPECT_LE(l->fontMetrics().height(), l->height()) << l->objectName().toStdString() << " too low";
            }
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            QTabBar* bar = t->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                // The tab's own text room: its rectangle less the style's margins.
                const int room = bar->tabRect(i).width() - 2 * style->pixelMetric(QStyle::PM_TabBarTabHSpace) / 2;
                expectWithin(t, bar->tabText(i), 0, room);
            }
        }
    }
    EXPECT_GT(measured, 0) << "no caption measured";
}

// The face a widget's font resolves to is an outline one (a bitmap face
// draws greyed and cut captions once scaled).
inline void ExpectOutlineFace(const QWidget* w) {
    const QFontInfo info(w->font());
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()) ||
                QFontDatabase::isSmoothlyScalable(info.family()))
        << w->objectName().toStdString() << ": " << info.family().toStdString() << " is a bitmap face";
}

}  // namespace orvalis::test
