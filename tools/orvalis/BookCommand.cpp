/*
 * Lists and changes the address book from the command line, and puts the book's names on
 * discovered boards. BookCommand takes the first argument as the action and checks the rest before
 * it opens the book, so bad usage leaves the book alone. Changes run inside Save, which turns a
 * file error into the Failure that commands report.
 */
#include "orvalis/BookCommand.h"

#include "orvalis/ByAddress.h"
#include "orvalis/CommandContext.h"
#include "orvalis/OptionValues.h"
#include "protocol/AddressBook.h"
#include "text/Ipv4Text.h"

namespace orvalis::cli {

namespace {

// What Open has to tell goes to the notes when a context is given; with null it is dropped, as
// NameFromBook does.
config::AddressBook Opened(const Context* c) {
    config::AddressBook book;
    const auto notice = book.Open(config::AddressBook::DefaultPath());
    if (notice && c) c->Note(*notice);
    return book;
}

void List(const Context& c, const config::Book& book, bool json) {
    if (json) {
        c.out << "{\"searches\": [";
        for (std::size_t n = 0; n < book.searches.size(); ++n) c.out << (n ? ", " : "") << JsonString(book.searches[n]);
        c.out << "], \"boards\": [";
        for (std::size_t n = 0; n < book.boards.size(); ++n) {
            const config::BookBoard& b = book.boards[n];
            // An address of 0 stands for none known: an empty string in JSON, a dash in the plain
            // list.
            c.out << (n ? ", " : "") << "{\"mac\": " << JsonString(b.mac)
                  << ", \"ip\": " << JsonString(b.address ? text::Ipv4Text(b.address) : std::string())
                  << ", \"name\": " << JsonString(b.name) << "}";
        }
        c.out << "]}\n";
        return;
    }
    for (const std::string& s : book.searches) c.out << "search " << s << '\n';
    for (const config::BookBoard& b : book.boards)
        c.out << "board " << b.mac << ' ' << (b.address ? text::Ipv4Text(b.address) : std::string("-"))
              << (b.name.empty() ? "" : " " + Shown(b.name)) << '\n';
}

void Save(const std::function<void()>& change) {
    try {
        change();
    } catch (const config::BookFileError& e) {
        throw Failure(std::string("cannot write the address book: ") + e.what());
    }
}

}  // namespace

int BookCommand(Context& c) {
    const std::vector<std::string> args = c.Positional();
    const std::string action = args.empty() ? "" : args[0];
    // With no arguments the offset must be 0, since begin() + 1 would lie beyond the end of an
    // empty vector.
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    const bool json = c.Format({"table", "json"}) == "json";
    if (action == "list") {
        if (!rest.empty()) throw UsageError("book list takes no arguments");
        // The opened book is a temporary that lives until List returns, so a reference into it
        // holds that long.
        List(c, Opened(&c).Get(), json);
        return kSuccess;
    }
    if (action == "add") {
        if (rest.empty()) throw UsageError("book add: expected SPEC...");
        const std::vector<config::AddressRange> ranges = ToOption(rest, "book add");
        config::AddressBook book = Opened(&c);
        // Each range is saved on its own: if the second of three fails, the third is not tried.
        // One already in the book gets a note and still counts as success.
        for (const config::AddressRange& s : ranges)
            Save([&] {
                if (!book.AddSearch(s)) c.Note(s.Text() + " is in the book already");
            });
        return kSuccess;
    }
    if (action == "remove") {
        if (rest.empty()) throw UsageError("book remove: expected SPEC or MAC...");
        config::AddressBook book = Opened(&c);
        int status = kSuccess;
        for (const std::string& r : rest)
            Save([&] {
                // An unknown entry sets the exit status but does not stop the loop, so the
                // remaining ones are still removed.
                if (!book.Remove(r)) {
                    c.Note(r + " is not in the book");
                    status = kBoardFailed;
                }
            });
        return status;
    }
    if (action == "name") {
        if (rest.empty() || rest.size() > 2) throw UsageError("book name: expected MAC [NAME]");
        const std::string mac = ParseMac("MAC", rest[0]);
        config::AddressBook book = Opened(&c);
        // Without NAME, an empty name is passed on.
        Save([&] { book.Name(mac, rest.size() == 2 ? rest[1] : std::string()); });
        return kSuccess;
    }
    throw UsageError("expected list, add, remove or name; see orvalis book --help");
}

void NameFromBook(std::vector<Answer>& answers) {
    const config::AddressBook book = Opened(nullptr);
    // The name is assigned for every answer, replacing whatever the origin held before.
    for (Answer& a : answers) a.origin.name = book.NameOf(a.record.MACAdd);
}

}  // namespace orvalis::cli
