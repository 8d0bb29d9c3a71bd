#include "app/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvalis::app {

QStringList QtTranslationFolders() {
    QStringList folders;
#ifdef _WIN32
    // Qt's own translations folder is where Qt was built, not on the PC.
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#endif
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return folders;
}

QTranslator* LoadQtTranslations(const QStringList& folders) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    for (const QString& folder : folders) {
        // The file by its whole name: QTranslator would otherwise go on to
        // qtbase_pt.qm and qtbase.qm in the same folder.
        const QString file = folder + QStringLiteral("/qtbase_pt_BR.qm");
        if (!QFileInfo(file).isFile()) continue;
        auto* translator = new QTranslator(application);
        if (translator->load(file) && QCoreApplication::installTranslator(translator)) return translator;
        delete translator;
    }
    return nullptr;
}

}  // namespace orvalis::app
