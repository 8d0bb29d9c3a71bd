#pragma once
// Typing into a widget as the keyboard does, one key at a time.

#include <QChar>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace orvalis::test {

// One character's key: BS as Backspace, DEL as Delete, the rest of ASCII
// as its own key, any other character as a key that carries it (QTest's key
// table knows ASCII only).
inline void TypeKey(QWidget* widget, QChar c) {
    if (c == u'\b')
        QTest::keyClick(widget, Qt::Key_Backspace);
    else if (c == QChar(0x7F))
        QTest::keyClick(widget, Qt::Key_Delete);
    else if (c.unicode() < 0x80)
        QTest::keyClick(widget, c.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) TypeKey(widget, c);
}

// Replaces a line editor's text by typing `text`.
inline void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeKeys(edit, text);
}

}  // namespace orvalis::test
