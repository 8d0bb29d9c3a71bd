#include "settings/ListCombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "qtcore/QStringCodePage.h"

namespace orvalis::config {

namespace {

// What screen readers and UI automation see of the list box. Qt's own view
// of a combo box names it, on Linux, by its current text; this one names it
// by its accessible name (the label's text) and gives the text as its value.
// Its children are Qt's: the drop-down list and the editor.
class AccessibleListCombo : public QAccessibleWidget {
public:
    explicit AccessibleListCombo(ListCombo* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    ListCombo* Box() const { return static_cast<ListCombo*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Box()->lineEdit()->text();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == Box()->view()) return 0;
        if (child->object() == Box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (Box()->lineEdit()->rect().contains(Box()->lineEdit()->mapFromGlobal(QPoint(x, y)))) return child(1);
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        if (action != QAccessibleActionInterface::showMenuAction() &&
            action != QAccessibleActionInterface::pressAction())
            return QAccessibleWidget::doAction(action);
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* AccessibleListComboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ListCombo::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleListCombo(static_cast<ListCombo*>(object));
    return nullptr;
}

// The editor is made before the routes that watch it.
QLineEdit* MakeEditable(QComboBox* box) {
    box->setEditable(true);
    return box->lineEdit();
}
}  // namespace

ListCombo::ListCombo(std::vector<std::string> entries, QWidget* parent)
    : QComboBox(parent), rules_(std::move(entries)), routes_(MakeEditable(this), *this) {
    static const bool accessible = [] {
        QAccessible::installFactory(AccessibleListComboFactory);
        return true;
    }();
    (void)accessible;
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    showing_ = true;  // the first entry added becomes current: no pick
    for (const std::string& entry : rules_.Entries()) addItem(app::FromWindows1252(entry));
    showing_ = false;
    // The combo box would select an entry whose text the edit matches when
    // editing ends; here only the operator's keys and picks select.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    lineEdit()->setDragEnabled(false);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &ListCombo::Picked);
    rules_.SetItemIndex(-1);
    Show(false);
}

void ListCombo::SetItemIndex(int index) {
    rules_.SetItemIndex(index);
    Show(false);
}

TextRules& ListCombo::Load(const QString& text) {
    rules_.Restore(currentIndex(), app::ToWindows1252(text));
    return rules_;
}

bool ListCombo::TookChange() {
    // A change of the entry by the combo box itself (drop-down list, arrow
    // keys, wheel) reaches the editor before currentIndexChanged: it is a
    // pick, not typing.
    if (showing_ || currentIndex() == shownIndex_) return showing_;
    Picked(currentIndex());
    return true;
}

void ListCombo::Show() { Show(true); }

void ListCombo::Show(bool raiseChange) {
    const int index = rules_.ItemIndex();
    showing_ = true;
    routes_.ShowText(rules_, hasFocus(), [this, index] { setCurrentIndex(index); });
    showing_ = false;
    const bool changed = index != shownIndex_;
    shownIndex_ = index;
    if (changed && raiseChange) emit Change();
}

void ListCombo::Picked(int index) {
    // The drop-down list, the arrow keys and the wheel change the index;
    // usually the editor has reported it already.
    if (showing_ || index == shownIndex_) return;
    rules_.Restore(shownIndex_, app::ToWindows1252(lineEdit()->text()));
    rules_.Pick(index);
    Show(true);
}

void ListCombo::keyPressEvent(QKeyEvent* event) {
    // Arrow keys, Home/End, F4 and the like are the combo box's; a change of
    // the index or the text comes back through the editor.
    if (!routes_.Key(*event)) QComboBox::keyPressEvent(event);
}

void ListCombo::inputMethodEvent(QInputMethodEvent* event) { routes_.InputMethod(*event); }

bool ListCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonRelease && routes_.MouseRelease(*static_cast<QMouseEvent*>(event)))
            return true;
        if (event->type() == QEvent::Drop && routes_.Drop(*static_cast<QDropEvent*>(event))) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace orvalis::config
