#pragma once
// Qt's own texts in Brazilian Portuguese, so that Qt's dialogs and standard
// buttons speak as the programs' own windows do ("Cancelar", "Abrir",
// "Salvar"): qtbase_pt_BR.qm (Debian: qt6-translations-l10n). Where the file
// is missing or unreadable, Qt's texts stay English and nothing else changes.

#include <QStringList>

class QTranslator;

namespace orvalis::app {

// Where the file is looked for, in order: on Windows the folder
// "translations" beside the program (the installer puts it there), then the
// translations folder of the Qt the program runs on.
QStringList QtTranslationFolders();

// Installs the translation from the first of the folders that holds a
// readable qtbase_pt_BR.qm into the application, which must exist. Returns
// the translator (the application owns it; deleting it removes the
// translation), or nullptr when no folder had one.
QTranslator* LoadQtTranslations(const QStringList& folders = QtTranslationFolders());

}  // namespace orvalis::app
