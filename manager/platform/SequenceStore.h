// The operator's command sequences, kept in one JSON file of the user's
// application-data folder (qtcore/UserSettings.h; qtcore/SequenceFile.h for the
// format): read once at
// start, written through on every change. A file that cannot be read is
// never overwritten: it is moved aside under another name and reported once;
// if it cannot be moved either, changes stay in memory. Each sequence is kept
// serialized as well, so that a change serializes the sequences it changed
// only (the file is then written from the pieces).
#pragma once

#include "sequence/Sequence.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace orvalis::manager {

class SequenceStore {
public:
    // "<application data>/sequencias.json".
    static QString DefaultPath();

    // Reads `path` (no file: no sequences). Returns the notice to log once
    // (Windows-1252) when the file could not be read.
    std::optional<std::string> Open(const QString& path);

    const QString& Path() const { return path_; }
    const std::vector<sequence::Sequence>& List() const { return list_; }

    // Replaces the list and writes the file; throws app::SequenceFileError
    // when it cannot be written (the list is replaced all the same), and
    // app::SequenceFileTooLarge when the file would grow beyond its limit
    // (the list stays as it was).
    void Set(std::vector<sequence::Sequence> list);
    // Puts one sequence in at `at` (at most the list's size), as Set would
    // with that list, without a copy of the list.
    void Insert(std::size_t at, sequence::Sequence s);

private:
    QString path_;
    bool writable_ = true;
    std::vector<sequence::Sequence> list_;
    std::vector<QByteArray> serialized_;  // list_'s sequences as they stand in the file
    void Write();
};

}  // namespace orvalis::manager
