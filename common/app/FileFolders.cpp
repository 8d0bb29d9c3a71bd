/*
 * Keeps one folder per kind in the user's settings: RememberFolder writes the key that StartPath
 * later reads.
 */
#include "app/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orvalis::app {

namespace {

QSettings Remembered() { return QSettings(QSettings::UserScope, QStringLiteral("Orvalis"), QStringLiteral("Pastas")); }

}  // namespace

QString StartPath(const QString& kind, const QString& fileName) {
    QString folder = Remembered().value(kind).toString();
    // A remembered folder may have been deleted or be on a drive that is gone, so it counts only
    // while it is still a directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void RememberFolder(const QString& kind, const QString& chosen) {
    if (chosen.isEmpty()) return;
    Remembered().setValue(kind, QFileInfo(chosen).absolutePath());
}

}  // namespace orvalis::app
