// The main() of every test program: a QApplication (offscreen in CTest) so
// that widgets, timers and queued calls work, then GoogleTest.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // Offscreen unless told otherwise, also when CTest lists the cases.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What a program keeps per user (the console's recent boards) goes to a
    // folder of this run, never into the user's own settings.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
