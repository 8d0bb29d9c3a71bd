#include "app/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "qtcore/UserSettings.h"

namespace orvalis::app {

namespace {

QString KeyOf(const QString& kind) { return QStringLiteral("Folders/") + kind; }

}  // namespace

QString StartPath(const QString& kind, const QString& fileName) {
    QString folder = UserSettings()->value(KeyOf(kind)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void RememberFolder(const QString& kind, const QString& chosen) {
    if (chosen.isEmpty()) return;
    UserSettings()->setValue(KeyOf(kind), QFileInfo(chosen).absolutePath());
}

}  // namespace orvalis::app
