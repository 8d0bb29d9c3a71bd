// The main() of every test program: a QApplication (offscreen in CTest) so
// that widgets, timers and queued calls work, then GoogleTest.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include "qtcore/UserSettings.h"

int main(int argc, char** argv) {
    // Offscreen unless told otherwise, also when CTest lists the cases.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What a program keeps per user (settings, the console's sequences) goes
    // to a folder of this run, never into the user's own: also for the
    // programs a test starts, which inherit the variable.
    const QTemporaryDir settings;
    qputenv(orvalis::app::kSettingsFolderVariable, QFile::encodeName(settings.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
