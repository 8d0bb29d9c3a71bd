#pragma once
// What the programs keep per user, in one INI file: Orvalis.ini in the
// user's settings folder ("Orvalis" under the per-user configuration
// folder). The environment variable ORVALIS_SETTINGS_DIR names another
// folder for the settings and the application data alike, so that a test
// or benchmark run keeps its own and never touches the user's.
//
// Keys: "OrvalisConfig/checkWrites", "OrvalisManager/recentBoards",
// "Folders/<program>/<kind of file>". Settings of earlier versions (three
// stores, Portuguese keys) are read once into the file (see
// ReadOldSettings).

#include <memory>

#include <QSettings>
#include <QString>

namespace orvalis::app {

inline constexpr char kSettingsFolderVariable[] = "ORVALIS_SETTINGS_DIR";

// This user's settings; a value set is kept when the object goes.
std::unique_ptr<QSettings> UserSettings();

// Where the programs keep their data files (the console's sequences): the
// folder of ORVALIS_SETTINGS_DIR when set, else the user's application
// data folder.
QString ApplicationDataFolder();

// A folder for both in place of ORVALIS_SETTINGS_DIR (an empty path: the
// variable again); for tests that want a fresh store per case.
void SetSettingsFolder(const QString& folder);

// The stores of earlier versions: OrvalisConfig's own, the file dialogs'
// folders ("Pastas") and OrvalisManager's INI file.
struct OldStores {
    QSettings& config;
    QSettings& folders;
    QSettings& manager;
};
// Copies what the old stores hold into `to` under the new keys, once: a
// mark in `to` says it was done, and a key `to` holds already wins. The old
// stores are left as they are.
void ReadOldSettings(QSettings& to, const OldStores& from);

}  // namespace orvalis::app
