// Where file dialogs start: Documents at first, then the folder last chosen
// for that kind of file (each kind its own), Documents again when that
// folder is gone; a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/FileFolders.h"

namespace orvalis::app {
namespace {

TEST(FileFolders, LastFolderPerKindElseDocuments) {
    QStandardPaths::setTestModeEnabled(true);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString log = QStringLiteral("teste/registro"), list = QStringLiteral("teste/lista");
    QTemporaryDir chosen;
    const QString field = QDir(chosen.path()).filePath(QStringLiteral("Configuração de Campo"));
    ASSERT_TRUE(QDir().mkpath(field));
    // Nothing remembered from an earlier run.
    RememberFolder(log, QDir(chosen.path()).filePath(QStringLiteral("gone/x.txt")));
    RememberFolder(list, QDir(chosen.path()).filePath(QStringLiteral("gone/x.csv")));

    EXPECT_EQ(StartPath(log, QStringLiteral("a.txt")), QDir(documents).filePath(QStringLiteral("a.txt")));
    RememberFolder(log, QDir(field).filePath(QStringLiteral("registro.txt")));
    RememberFolder(log, QString());
    EXPECT_EQ(StartPath(log, QStringLiteral("a.txt")), QDir(field).filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(StartPath(list, QStringLiteral("equipamentos.csv")),
              QDir(documents).filePath(QStringLiteral("equipamentos.csv")));
    QDir(field).removeRecursively();
    EXPECT_EQ(StartPath(log, QStringLiteral("a.txt")), QDir(documents).filePath(QStringLiteral("a.txt")));
}

}  // namespace
}  // namespace orvalis::app
