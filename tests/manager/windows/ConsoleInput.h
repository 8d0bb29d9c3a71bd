// What the console's window tests do alike: typing into a line editor as the
// keyboard does, and reading the traffic log's entries.
#pragma once

#include "core/TrafficLog.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace orvalis::manager::testsupport {

// Replaces the editor's text by typing `text`, key by key.
inline void TypeKeys(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else  // QTest's key table knows ASCII only: the key carries the character
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The log's entries from `first` on.
inline std::vector<std::string> EntriesFrom(const TrafficLog& log, std::size_t first) {
    const auto all = log.Entries();
    return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
}

inline bool HasEntry(const TrafficLog& log, const std::string& entry) {
    const auto all = log.Entries();
    return std::find(all.begin(), all.end(), entry) != all.end();
}

}  // namespace orvalis::manager::testsupport
