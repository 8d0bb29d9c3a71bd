// The per-user settings store: the folder a run names holds the settings
// file and the application data; the settings of earlier versions (three
// stores, Portuguese keys) are read once under the new keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "qtcore/UserSettings.h"

namespace orvalis::app {
namespace {

TEST(UserSettings, TheNamedFolderHoldsSettingsAndData) {
    // The test program's own folder (ORVALIS_SETTINGS_DIR, set by its main()).
    const QString run = qEnvironmentVariable(kSettingsFolderVariable);
    ASSERT_FALSE(run.isEmpty());
    EXPECT_EQ(QFileInfo(UserSettings()->fileName()).absolutePath(), QFileInfo(run).absoluteFilePath());
    EXPECT_EQ(ApplicationDataFolder(), run);

    QTemporaryDir own;
    SetSettingsFolder(own.path());
    UserSettings()->setValue(QStringLiteral("OrvalisConfig/checkWrites"), true);
    EXPECT_EQ(ApplicationDataFolder(), own.path());
    EXPECT_TRUE(QFileInfo::exists(QDir(own.path()).filePath(QStringLiteral("Orvalis.ini"))));
    EXPECT_TRUE(UserSettings()->value(QStringLiteral("OrvalisConfig/checkWrites")).toBool());
    SetSettingsFolder({});
    EXPECT_FALSE(UserSettings()->contains(QStringLiteral("OrvalisConfig/checkWrites")));
}

// An old store: on Windows OrvalisConfig's and the folders' were registry
// keys (here under a key of this test), elsewhere native files; the
// console's was INI everywhere.
std::unique_ptr<QSettings> OldStore(const QTemporaryDir& dir, const QString& name, bool native) {
#ifdef _WIN32
    if (native)
        return std::make_unique<QSettings>("HKEY_CURRENT_USER\\Software\\OrvalisUserSettingsTest\\" + name,
                                           QSettings::NativeFormat);
#else
    (void)native;
#endif
    return std::make_unique<QSettings>(dir.filePath(name + ".ini"), QSettings::IniFormat);
}

TEST(UserSettings, OldStoresAreReadOnceUnderTheNewKeys) {
    QTemporaryDir dir;
    auto config = OldStore(dir, "OrvalisConfig", true);
    auto folders = OldStore(dir, "Pastas", true);
    auto manager = OldStore(dir, "OrvalisManager", false);
    const QByteArray boards("127.0.0.1\t2051\t3\n");
    config->setValue("verificarEnvios", true);
    folders->setValue("OrvalisConfig/lista", "C:/listas");
    folders->setValue("OrvalisManager/registro", "C:/registros");
    folders->setValue("OrvalisManager/sequencias", "C:/sequências");
    manager->setValue("RecentBoards/list", boards);

    QSettings to(dir.filePath("Orvalis.ini"), QSettings::IniFormat);
    to.setValue("Folders/OrvalisManager/log", "C:/já escolhida");  // set in the new store: it wins
    ReadOldSettings(to, {*config, *folders, *manager});

    struct Case {
        const char* key;
        QVariant value;
    };
    const Case cases[] = {
        {"OrvalisConfig/checkWrites", true},
        {"Folders/OrvalisConfig/list", "C:/listas"},
        {"Folders/OrvalisManager/log", "C:/já escolhida"},
        {"Folders/OrvalisManager/sequences", "C:/sequências"},
        {"OrvalisManager/recentBoards", boards},
    };
    QSettings reread(dir.filePath("Orvalis.ini"), QSettings::IniFormat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.value.typeId() == QMetaType::Bool)
            EXPECT_EQ(reread.value(c.key).toBool(), c.value.toBool());
        else if (c.value.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(reread.value(c.key).toByteArray(), c.value.toByteArray());
        else
            EXPECT_EQ(reread.value(c.key).toString(), c.value.toString());
    }
    // The old keys never come back: the old stores are left alone, and what
    // the user changes afterwards stays.
    EXPECT_TRUE(config->contains("verificarEnvios"));
    to.setValue("OrvalisConfig/checkWrites", false);
    to.remove("Folders/OrvalisConfig/list");
    ReadOldSettings(to, {*config, *folders, *manager});
    EXPECT_FALSE(to.value("OrvalisConfig/checkWrites").toBool());
    EXPECT_FALSE(to.contains("Folders/OrvalisConfig/list"));

    config->clear();
    folders->clear();
}

}  // namespace
}  // namespace orvalis::app
