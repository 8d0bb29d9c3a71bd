// Qt's own pt_BR texts: loaded from the first folder that has a readable
// qtbase_pt_BR.qm, so that a standard button says "Cancelar"; nothing at
// all where no folder has one. The cases that need the file skip where this
// machine has none (Debian: qt6-translations-l10n).

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/Translations.h"

namespace orvalis::app {
namespace {

const QString kFile = QStringLiteral("qtbase_pt_BR.qm");

// The file to copy into the test's folders: the build machine's (the Windows
// build's Qt has no translations of its own) or else the Qt's the test runs on.
QString SourceFile() {
#ifdef ORVALIS_QTBASE_PT_BR
    return QStringLiteral(ORVALIS_QTBASE_PT_BR);
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/' + kFile;
#endif
}

// What a standard button of Qt's says.
QString CancelButton() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

class Translations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(CancelButton(), u"Cancel"_qs) << "a translation is installed already";
    }
    void NeedsTheFile() {
        if (!QFileInfo(SourceFile()).isFile()) GTEST_SKIP() << "no " << SourceFile().toStdString() << " here";
    }
    QString Folder(const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(Translations, NothingChangesWhereNoFolderHasTheFile) {
    QTranslator* loaded = LoadQtTranslations({Folder(u"empty"_qs), folder.filePath(u"missing"_qs), QString()});
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(CancelButton(), u"Cancel"_qs);
}

TEST_F(Translations, AnUnreadableFileIsPassedOverForTheNextFolder) {
    NeedsTheFile();
    const QString broken = Folder(u"broken"_qs);
    QFile junk(broken + u'/' + kFile);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a translation");
    junk.close();
    const QString good = Folder(u"good"_qs);
    ASSERT_TRUE(QFile::copy(SourceFile(), good + u'/' + kFile));

    QTranslator* loaded = LoadQtTranslations({Folder(u"empty"_qs), broken, good});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->filePath(), good + u'/' + kFile);
    EXPECT_EQ(CancelButton(), u"Cancelar"_qs);
    delete loaded;  // and the application's texts are English again
    EXPECT_EQ(CancelButton(), u"Cancel"_qs);
}

TEST_F(Translations, OnlyTheBrazilianFileIsTaken) {
    NeedsTheFile();
    // QTranslator on its own would fall back on these for a missing
    // qtbase_pt_BR.qm.
    const QString other = Folder(u"other"_qs);
    ASSERT_TRUE(QFile::copy(SourceFile(), other + u"/qtbase_pt.qm"_qs));
    ASSERT_TRUE(QFile::copy(SourceFile(), other + u"/qtbase.qm"_qs));
    EXPECT_EQ(LoadQtTranslations({other}), nullptr);
    EXPECT_EQ(CancelButton(), u"Cancel"_qs);
}

// Where the programs look at start: Qt's own folder, and on Windows first
// the folder "translations" beside the program, where the installer puts it.
TEST_F(Translations, TheProgramsFindTheFileWhereItIsInstalled) {
#ifdef _WIN32
    NeedsTheFile();
    const QString beside = QCoreApplication::applicationDirPath() + u"/translations"_qs;
    const bool made = !QDir(beside).exists();
    ASSERT_TRUE(QDir().mkpath(beside));
    const QString copy = beside + u'/' + kFile;
    const bool copied = !QFileInfo::exists(copy) && QFile::copy(SourceFile(), copy);
    EXPECT_EQ(QtTranslationFolders().value(0), beside);
#else
    if (!QFileInfo(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/' + kFile).isFile())
        GTEST_SKIP() << "this Qt has no " << kFile.toStdString();
#endif
    QTranslator* loaded = LoadQtTranslations();
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(CancelButton(), u"Cancelar"_qs);
    delete loaded;
#ifdef _WIN32
    if (copied) QFile::remove(copy);
    if (made) QDir().rmdir(beside);
#endif
}

}  // namespace
}  // namespace orvalis::app
