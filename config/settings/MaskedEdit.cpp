#include "settings/MaskedEdit.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "qtcore/QStringCodePage.h"

namespace orvalis::config {

MaskedEdit::MaskedEdit(std::string_view mask, QWidget* parent) : QLineEdit(parent), rules_(mask), routes_(this, *this) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    Show();
}

void MaskedEdit::SetText(const std::string& text) {
    rules_.SetText(text);
    Show();
}

std::string MaskedEdit::Text() const { return app::ToWindows1252(text()); }

TextRules& MaskedEdit::Load(const QString& text) {
    rules_.Restore(app::ToWindows1252(text));
    return rules_;
}

void MaskedEdit::Show() { routes_.ShowText(rules_, true); }

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    // Keys in a read-only field bypass the rules, so these cannot change it; QLineEdit still
    // handles moving and copying.
    if (isReadOnly() || !routes_.Key(*event)) QLineEdit::keyPressEvent(event);
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) { routes_.InputMethod(*event); }

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!routes_.MouseRelease(*event)) QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::dropEvent(QDropEvent* event) { routes_.Drop(*event); }

}  // namespace orvalis::config
