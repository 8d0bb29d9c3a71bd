#pragma once
// The JSON file of command sequences, UTF-8:
//
//   {
//     "format": "orvalis-sequences",
//     "version": 1,
//     "sequences": [
//       {"name": "Teste da placa",
//        "steps": [{"command": "E;3P;"},
//                  {"pause_ms": 500},
//                  {"wait": "OK", "timeout_ms": 2000}]}
//     ]
//   }
//
// A step holds exactly one of "command" (a line as typed in the console's
// Comando field), "pause_ms" (a pause) or "wait" (a text a received line must
// contain, with "timeout_ms", its time limit). Times are whole milliseconds
// from 0 to 86400000. Names are not empty and differ from each other; they
// are the operator's own text and kept as written. A command or a wait holds
// only characters of Windows-1252, the board's code page (a file with any
// other is refused, naming it). A file of a later version is refused, not
// guessed at.

#include "sequence/Sequence.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace orvalis::app {

inline constexpr int kSequenceFileVersion = 1;
// The most a file may hold: 16 MiB. A larger one is refused unread, and no
// list is written that would make one.
inline constexpr qint64 kMaxSequenceFileBytes = qint64(16) << 20;

// Why a file could not be read or written, in pt-BR.
class SequenceFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A file, or a list to be written, beyond kMaxSequenceFileBytes.
class SequenceFileTooLarge : public SequenceFileError {
public:
    using SequenceFileError::SequenceFileError;
};

// Throws SequenceFileError naming what is wrong.
std::vector<sequence::Sequence> ParseSequences(const QByteArray& json);
QByteArray SerializeSequences(const std::vector<sequence::Sequence>& list);

// Throws SequenceFileError (a file that cannot be opened too).
std::vector<sequence::Sequence> ReadSequenceFile(const QString& path);
// Replaces the file whole or leaves it as it was; throws SequenceFileError.
void WriteSequenceFile(const QString& path, const std::vector<sequence::Sequence>& list);

// The same file from its sequences serialized one by one, so that a list of
// which one sequence changed costs that one's serializing, not the whole
// list's: SerializeSequence gives a sequence as it stands in the file, and
// the file is those pieces, in order, in the document around them.
QByteArray SerializeSequence(const sequence::Sequence& s);
QByteArray JoinSerializedSequences(const std::vector<QByteArray>& sequences);
void WriteSerializedSequences(const QString& path, const std::vector<QByteArray>& sequences);

}  // namespace orvalis::app
