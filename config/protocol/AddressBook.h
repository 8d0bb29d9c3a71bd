#pragma once
// The address book of boards behind a router, kept per user in one JSON file
// (UTF-8) that OrvalisConfig and the command line share:
//
//   {
//     "format": "orvalis-catalogo",
//     "version": 1,
//     "searches": ["10.1.0.0/24", "10.2.0.10-10.2.0.60"],
//     "boards": [{"mac": "02:10:00:00:00:01", "ip": "10.1.0.21", "name": "Painel 3"}]
//   }
//
// "searches" are the addresses, ranges and subnets searched (as typed in
// their plain form), "boards" every board found by address, by its MAC, with
// the address it answered from and the name given to it (may be absent).
// A file of a later version is refused, not guessed at. A file that cannot
// be read is never overwritten: it is moved aside under another name and
// reported once; if it cannot be moved either, changes stay in memory.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "protocol/AddressRange.h"

namespace orvalis::config {

inline constexpr int kBookFileVersion = 1;

struct BookBoard {
    std::string mac;  // as the records carry it: "02:10:00:00:00:01"
    std::uint32_t address = 0;
    std::string name;  // UTF-8; empty: none given
    bool operator==(const BookBoard&) const = default;
};

struct Book {
    std::vector<std::string> searches;
    std::vector<BookBoard> boards;
    bool Empty() const { return searches.empty() && boards.empty(); }
    bool operator==(const Book&) const = default;
};

// Why the file could not be read or written, in pt-BR (UTF-8).
class BookFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws BookFileError naming what is wrong.
Book ParseBook(const QByteArray& json);
QByteArray SerializeBook(const Book& book);

class AddressBook {
public:
    // "catalogo.json" in the folder of the user's Orvalis settings
    // (~/.config/Orvalis, %APPDATA%\Orvalis), the same for OrvalisConfig and
    // orvalis.
    static QString DefaultPath();

    // Reads `path` (no file: an empty book). Returns the notice to give once
    // (UTF-8) when the file could not be read.
    std::optional<std::string> Open(const QString& path);

    const QString& Path() const { return path_; }
    const Book& Get() const { return book_; }

    // Each change writes the file; throws BookFileError when it cannot
    // (the change is kept in memory all the same).
    // A search, in its plain form; false when it was there already.
    bool AddSearch(const AddressRange& range);
    // A board found by address: added, or its address brought up to date.
    bool Found(const std::string& mac, std::uint32_t address);
    // Names a board (an empty name takes the name away); a board not in
    // the book yet is added without an address.
    void Name(const std::string& mac, const std::string& name);
    // Takes away the search with that text or the board with that MAC
    // (any case); false when there was none.
    bool Remove(const std::string& searchOrMac);

    // The name given to the board with that MAC; empty when none.
    std::string NameOf(const std::string& mac) const;
    // What an "Atualizar" searches: every search and every board's address.
    std::vector<AddressRange> Ranges() const;

private:
    void Save();

    QString path_;
    bool writable_ = true;
    Book book_;
};

}  // namespace orvalis::config
