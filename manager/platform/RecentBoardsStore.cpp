/*
 * Stores the recent boards as one text value in an INI settings file and reads them back. Both
 * directions build the same settings location and use the same key, so what one run saves the next
 * one finds.
 */
#include "platform/RecentBoardsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace orvalis::manager {

namespace {

QSettings Settings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvalis"),
                     QStringLiteral("OrvalisManager"));
}

const QString kKey = QStringLiteral("RecentBoards/list");

}  // namespace

RecentBoards LoadRecentBoards() {
    const QByteArray text = Settings().value(kKey).toByteArray();
    // With no stored value the byte array is empty, and FromText gets a text of length 0.
    return RecentBoards::FromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void SaveRecentBoards(const RecentBoards& boards) {
    const std::string text = boards.Text();
    QSettings settings = Settings();
    settings.setValue(kKey, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace orvalis::manager
