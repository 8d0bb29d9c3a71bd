#include "platform/SequenceStore.h"

#include "qtcore/SequenceFile.h"
#include "qtcore/Text1252.h"
#include "qtcore/UserSettings.h"
#include "core/LogEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvalis::manager {

QString SequenceStore::DefaultPath() {
    return QDir(app::ApplicationDataFolder()).filePath(QStringLiteral("sequencias.json"));
}

QString AsideName(const QString& path) {
    const QString base = path + QStringLiteral(".danificado");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

std::optional<std::string> SequenceStore::Open(const QString& path) {
    path_ = path;
    writable_ = true;
    list_.clear();
    if (!QFileInfo::exists(path)) return std::nullopt;
    try {
        list_ = app::ReadSequenceFile(path);
        return std::nullopt;
    } catch (const app::SequenceFileError& e) {
        const QString aside = AsideName(path);
        const std::string why = logentry::UnreadableSequences(e.what());
        if (QFile::rename(path, aside)) return why + "; guardado como " + app::ToWindows1252(aside);
        writable_ = false;
        return why +
               "; n\xE3o foi poss\xEDvel guard\xE1-lo \xE0 parte: as altera\xE7\xF5"
               "es n\xE3o ser\xE3o gravadas";
    }
}

void SequenceStore::Set(std::vector<sequence::Sequence> list) {
    list_ = std::move(list);
    if (!writable_) return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    app::WriteSequenceFile(path_, list_);
}

}  // namespace orvalis::manager
