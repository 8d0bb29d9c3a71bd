/*
 * Passes the recent boards as one text value between RecentBoards and the user's settings, with
 * loading and saving sharing one key.
 */
#include "platform/RecentBoardsStore.h"

#include <QByteArray>
#include <QString>

#include "qtcore/UserSettings.h"

namespace orvalis::manager {

namespace {

const QString kKey = QStringLiteral("OrvalisManager/recentBoards");

}  // namespace

RecentBoards LoadRecentBoards() {
    // A key not yet stored gives an empty byte array, so a first run parses empty text.
    const QByteArray text = app::UserSettings()->value(kKey).toByteArray();
    return RecentBoards::FromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void SaveRecentBoards(const RecentBoards& boards) {
    const std::string text = boards.Text();
    app::UserSettings()->setValue(kKey, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace orvalis::manager
