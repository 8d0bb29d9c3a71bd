// The address book: its file read and written, every way a file can be
// damaged, a damaged one kept aside and reported once.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "protocol/AddressBook.h"
#include "text/Ipv4Text.h"

namespace orvalis::config {
namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held; the bytes are flushed when f closes at the end of the scope. The
// helper returns void because ASSERT_TRUE needs it, and a failure leaves only this function, not
// the test that called it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Turns the outcome into text: the error's message, or "read" when the book was accepted, which
// matches none of the expected problems. An exception of another type is not caught and fails the
// test.
std::string Problem(const QByteArray& json) {
    try {
        ParseBook(json);
    } catch (const BookFileError& e) {
        return e.what();
    }
    return "read";
}

TEST(AddressBook, RefusesDamagedFiles) {
    const struct {
        const char* json;
        // Only a piece of the message: a missing version, for one, is checked by "não suportada"
        // alone.
        const char* problem;
    } cases[] = {
        {"{", "JSON inválido no byte 1"},
        {"[]", "não é um catálogo de endereços"},
        {R"({"format":"x","version":1,"searches":[],"boards":[]})", "não é um catálogo de endereços"},
        {R"({"format":"orvalis-catalogo","version":2,"searches":[],"boards":[]})",
         "versão 2 não suportada (esperada 1)"},
        {R"({"format":"orvalis-catalogo","searches":[],"boards":[]})", "não suportada"},
        {R"({"format":"orvalis-catalogo","version":1,"boards":[]})", "falta a lista \"searches\""},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[]})", "falta a lista \"boards\""},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[1],"boards":[]})", "busca 1: não é um texto"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":["10.1.0.0/19"],"boards":[]})",
         "busca 1: \"10.1.0.0/19\" não é um endereço, intervalo ou sub-rede"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":["10.1.0.1","10.1.0.1/32x"],"boards":[]})",
         "busca 2: \"10.1.0.1/32x\""},
        {R"({"format":"orvalis-catalogo","version":1,"searches":["10.1.0.1"," 10.1.0.1"],"boards":[]})",
         "busca 2: repetida"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[1]})", "placa 1: não é um objeto"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[{"ip":"10.1.0.2"}]})",
         "placa 1: falta o MAC"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[{"mac":"02:10:00:00:00"}]})",
         "placa 1: falta o MAC"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[{"mac":"02:10:00:00:00:01"},{"mac":"02:10:00:00:00:01"}]})",
         "placa 2: MAC repetido 02:10:00:00:00:01"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[{"mac":"02:10:00:00:00:01","ip":"10.1.0"}]})",
         "placa 1: \"ip\" não é um endereço IPv4"},
        {R"({"format":"orvalis-catalogo","version":1,"searches":[],"boards":[{"mac":"02:10:00:00:00:01","name":7}]})",
         "placa 1: \"name\" não é um texto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_NE(Problem(c.json).find(c.problem), std::string::npos) << Problem(c.json);
    }
}

TEST(AddressBook, RoundTripKeepsEverything) {
    // Holds what is easily lost on the way: quotes and non-ASCII letters in a name, a range beside
    // a subnet, and a board with neither address (0) nor name.
    const Book book{
        {"10.1.0.0/24", "10.2.0.10-10.2.0.60"},
        {{"02:10:00:00:00:01", *text::ParseIpv4("10.1.0.21"), "Painel \"3\" — sala"}, {"02:10:00:00:00:02", 0, ""}}};
    EXPECT_EQ(ParseBook(SerializeBook(book)), book);
}

TEST(AddressBook, ChangesAreWrittenThroughAndReadBackAtTheNextStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dados/catalogo.json");  // its folder made too
    AddressBook book;
    // A file that does not exist is a normal first start: no notice, an empty book, and nothing on
    // disk until the first change.
    EXPECT_EQ(book.Open(path), std::nullopt);
    EXPECT_TRUE(book.Get().Empty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(book.AddSearch(ParseAddressRange("10.1.0.23/24").ranges[0]));
    EXPECT_FALSE(book.AddSearch(ParseAddressRange("10.1.0.0/24").ranges[0])) << "the same subnet";
    // Found tells whether the book changed: true for a new board, false for the same address
    // again, true once the address differs.
    EXPECT_TRUE(book.Found("02:10:00:00:00:01", *text::ParseIpv4("10.1.0.21")));
    EXPECT_FALSE(book.Found("02:10:00:00:00:01", *text::ParseIpv4("10.1.0.21")));
    EXPECT_TRUE(book.Found("02:10:00:00:00:01", *text::ParseIpv4("10.1.0.31"))) << "moved";
    book.Name("02:10:00:00:00:01", "Painel 3");
    // Naming a MAC that was never found makes an entry for it, with no address.
    book.Name("02:10:00:00:00:09", "Sem endereço");

    // Opened while the first book is still alive, so the changes must already be on disk and
    // cannot wait for its destructor.
    AddressBook again;
    EXPECT_EQ(again.Open(path), std::nullopt);
    EXPECT_EQ(again.Get().searches, std::vector<std::string>{"10.1.0.0/24"});
    EXPECT_EQ(again.NameOf("02:10:00:00:00:01"), "Painel 3");
    EXPECT_EQ(again.NameOf("02:10:00:00:00:09"), "Sem endereço");
    std::vector<std::string> ranges;
    for (const auto& s : again.Ranges()) ranges.push_back(s.Text());
    // Searches come first, then the boards' addresses. The moved board appears only at .31, even
    // though the subnet already covers it, and the board without an address adds no range.
    EXPECT_EQ(ranges, (std::vector<std::string>{"10.1.0.0/24", "10.1.0.31"}));

    // One call removes either kind of entry, by the text of a search or by a board's MAC, and
    // returns false when neither matches.
    EXPECT_TRUE(again.Remove("10.1.0.0/24"));
    EXPECT_TRUE(again.Remove("02:10:00:00:00:09"));
    EXPECT_FALSE(again.Remove("10.9.9.9"));
    AddressBook third;
    third.Open(path);
    EXPECT_TRUE(third.Get().searches.empty());
    // Of the two boards only the one ending in :01 is left, which shows that the removals reached
    // the file.
    EXPECT_EQ(third.Get().boards.size(), 1u);
}

TEST(AddressBook, AnUnreadableFileIsKeptAsideAndReportedOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("catalogo.json");
    // Takes the first name a damaged file would be moved to, so the book has to find another and
    // must not overwrite this one.
    Write(path + ".danificado", "older");
    // Cut off in the middle of a key, as a write that stopped halfway would leave it.
    Write(path, R"({"format": "orvalis-catalogo", "version": 1, "sear)");
    AddressBook book;
    const auto notice = book.Open(path);
    ASSERT_TRUE(notice);
    const QString aside = path + ".danificado.2";  // the first name was taken
    // rfind from position 0 can only match at the very start, so this checks the beginning of the
    // notice.
    EXPECT_EQ(notice->rfind("Catálogo de endereços ilegível (", 0), 0u) << *notice;
    EXPECT_NE(notice->find("; guardado como " + aside.toStdString()), std::string::npos) << *notice;
    EXPECT_EQ(Contents(aside), R"({"format": "orvalis-catalogo", "version": 1, "sear)");
    EXPECT_EQ(Contents(path + ".danificado"), "older");
    EXPECT_TRUE(book.Get().Empty());

    book.AddSearch(ParseAddressRange("10.1.0.5").ranges[0]);  // a fresh file, the damaged one untouched
    // A single address is stored as it is, without a prefix.
    EXPECT_EQ(ParseBook(Contents(path)).searches, std::vector<std::string>{"10.1.0.5"});
    EXPECT_EQ(Contents(aside), R"({"format": "orvalis-catalogo", "version": 1, "sear)");
    AddressBook again;
    // The damaged file has left this path and a valid one is there now, so nothing remains to
    // report.
    EXPECT_EQ(again.Open(path), std::nullopt) << "reported once";
}

}  // namespace
}  // namespace orvalis::config
