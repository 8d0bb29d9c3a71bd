/*
 * Decides where settings and data live and opens the settings there. A folder set by
 * SetSettingsFolder comes first, then the environment variable, then the system's per-user place.
 * Only in that last case does UserSettings also bring in the old stores, so a run with a folder of
 * its own never sees the user's earlier values.
 */
#include "qtcore/UserSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace orvalis::app {

namespace {

// Built on the first call, so it does not depend on the order in which static objects are
// initialized.
QString& FolderInUse() {
    static QString folder;
    return folder;
}

// Asked anew on each call, so a change of folder counts from the next call on and leaves open
// QSettings objects as they are.
QString ChosenFolder() {
    if (!FolderInUse().isEmpty()) return FolderInUse();
    return qEnvironmentVariable(kSettingsFolderVariable);
}

const QString kReadMark = QStringLiteral("OldSettingsRead");

// Reads the old stores where earlier versions kept them: OrvalisConfig's
// and the folders' in the system's native form (the registry on Windows),
// OrvalisManager's as INI.
void ReadOldStoresOnce(QSettings& to) {
    // Spares later calls in this process from opening the three old stores; across runs the mark
    // in the file does that.
    static bool done = false;
    if (done) return;
    done = true;
    const QString organisation = QStringLiteral("Orvalis");
    QSettings config(QSettings::UserScope, organisation, QStringLiteral("OrvalisConfig"));
    QSettings folders(QSettings::UserScope, organisation, QStringLiteral("Pastas"));
    QSettings manager(QSettings::IniFormat, QSettings::UserScope, organisation, QStringLiteral("OrvalisManager"));
    ReadOldSettings(to, {config, folders, manager});
}

}  // namespace

void SetSettingsFolder(const QString& folder) { FolderInUse() = folder; }

std::unique_ptr<QSettings> UserSettings() {
    const QString folder = ChosenFolder();
    if (!folder.isEmpty())
        return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("Orvalis.ini")), QSettings::IniFormat);
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvalis"),
                                                QStringLiteral("Orvalis"));
    ReadOldStoresOnce(*settings);
    return settings;
}

QString ApplicationDataFolder() {
    const QString folder = ChosenFolder();
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
}

void ReadOldSettings(QSettings& to, const OldStores& from) {
    if (to.value(kReadMark, false).toBool()) return;
    struct Moved {
        QSettings& store;
        const char* oldKey;
        const char* newKey;
    };
    const Moved moved[] = {
        {from.config, "verificarEnvios", "OrvalisConfig/checkWrites"},
        {from.folders, "OrvalisConfig/lista", "Folders/OrvalisConfig/list"},
        {from.folders, "OrvalisManager/registro", "Folders/OrvalisManager/log"},
        {from.folders, "OrvalisManager/sequencias", "Folders/OrvalisManager/sequences"},
        {from.manager, "RecentBoards/list", "OrvalisManager/recentBoards"},
    };
    for (const Moved& m : moved) {
        const QString oldKey = QString::fromLatin1(m.oldKey), newKey = QString::fromLatin1(m.newKey);
        if (m.store.contains(oldKey) && !to.contains(newKey)) to.setValue(newKey, m.store.value(oldKey));
    }
    // Set after the copies, and even when nothing was found, so an old store that appears later is
    // not read.
    to.setValue(kReadMark, true);
    to.sync();
}

}  // namespace orvalis::app
