/*
 * Holds the sequences in two parallel vectors, the values and their serialized form, and rewrites
 * the file from the second on every change. Open comes first, since it sets the path and decides
 * whether writing is allowed. Set and Insert update both vectors before calling Write, and put
 * both back if the file would be too large.
 */
#include "platform/SequenceStore.h"

#include <algorithm>
#include <utility>

#include "qtcore/DamagedFile.h"
#include "qtcore/SequenceFile.h"
#include "qtcore/QStringCodePage.h"
#include "qtcore/UserSettings.h"
#include "core/LogEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvalis::manager {

QString SequenceStore::DefaultPath() {
    return QDir(app::ApplicationDataFolder()).filePath(QStringLiteral("sequencias.json"));
}

// A failed read throws before list_ is assigned, so the store is then empty. After a successful
// rename it stays writable, and the next change creates a new file at `path`.
std::optional<std::string> SequenceStore::Open(const QString& path) {
    path_ = path;
    writable_ = true;
    list_.clear();
    serialized_.clear();
    if (!QFileInfo::exists(path)) return std::nullopt;
    try {
        list_ = app::ReadSequenceFile(path);
        serialized_.reserve(list_.size());
        for (const sequence::Sequence& s : list_) serialized_.push_back(app::SerializeSequence(s));
        return std::nullopt;
    } catch (const app::SequenceFileTooLarge& e) {
        // Not damaged: kept where it is, and not overwritten.
        writable_ = false;
        return logentry::SequencesNotRead(e.what());
    } catch (const app::SequenceFileError& e) {
        const QString aside = app::AsideName(path);
        const std::string why = logentry::UnreadableSequences(e.what());
        if (QFile::rename(path, aside)) return why + "; guardado como " + app::ToWindows1252(aside);
        writable_ = false;
        return why +
               "; n\xE3o foi poss\xEDvel guard\xE1-lo \xE0 parte: as altera\xE7\xF5"
               "es n\xE3o ser\xE3o gravadas";
    }
}

void SequenceStore::Set(std::vector<sequence::Sequence> list) {
    // The sequences alike at both ends keep their pieces; those between are
    // serialized again.
    const std::size_t shorter = std::min(list.size(), list_.size());
    // From A B C D to A X C D, front is 1 and back is 2, so X alone is serialized. Bounding back
    // by shorter - front keeps the two ends from overlapping among duplicates: from A A to A,
    // front is 1 and back stays 0.
    std::size_t front = 0, back = 0;
    while (front < shorter && list[front] == list_[front]) ++front;
    while (back < shorter - front && list[list.size() - 1 - back] == list_[list_.size() - 1 - back]) ++back;
    std::vector<QByteArray> serialized;
    serialized.reserve(list.size());
    serialized.insert(serialized.end(), serialized_.begin(), serialized_.begin() + static_cast<std::ptrdiff_t>(front));
    for (std::size_t k = front; k < list.size() - back; ++k) serialized.push_back(app::SerializeSequence(list[k]));
    serialized.insert(serialized.end(), serialized_.end() - static_cast<std::ptrdiff_t>(back), serialized_.end());
    // Swapped in before Write, which reads serialized_; the old vectors are held for the rollback.
    // Other write errors pass through and leave the new list in place.
    std::vector<sequence::Sequence> before = std::exchange(list_, std::move(list));
    std::vector<QByteArray> serializedBefore = std::exchange(serialized_, std::move(serialized));
    try {
        Write();
    } catch (const app::SequenceFileTooLarge&) {
        list_ = std::move(before);  // the change is not made
        serialized_ = std::move(serializedBefore);
        throw;
    }
}

void SequenceStore::Insert(std::size_t at, sequence::Sequence s) {
    at = std::min(at, list_.size());
    // Serialized before the move below empties `s`.
    serialized_.insert(serialized_.begin() + static_cast<std::ptrdiff_t>(at), app::SerializeSequence(s));
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(at), std::move(s));
    try {
        Write();
    } catch (const app::SequenceFileTooLarge&) {
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
        serialized_.erase(serialized_.begin() + static_cast<std::ptrdiff_t>(at));
        throw;
    }
}

// With writing disabled this returns without an error, so callers see the change succeed in
// memory.
void SequenceStore::Write() {
    if (!writable_) return;
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    app::WriteSerializedSequences(path_, serialized_);
}

}  // namespace orvalis::manager
