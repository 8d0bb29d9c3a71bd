#pragma once
// The main window's search by address, for boards behind a router:
// "Procurar por endereço…" (F6) in the "Arquivo" menu and the list's context
// menu asks for an address, a range or a subnet and searches it by unicast
// beside the listener; while it runs the status text shows its progress, and
// "Parar" (Escape), in both menus only then, ends it. Once it ends, the
// status text sums what it found.
//
// Every search typed and every board it finds go into the user's address
// book (protocol/AddressBook.h); "Procurar também no catálogo" (on once the
// book has entries, the choice kept) searches the book beside every
// broadcast. "Nomear…" in the list's menu names the current row's board.
//
// Unused, nothing of it shows but the menu items; with an empty book
// "Atualizar" is the broadcast alone.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "protocol/AddressBook.h"
#include "protocol/AddressSearch.h"
#include "protocol/Tparametros.h"

class QAction;
class QMenu;
class QTableWidget;
class QWidget;

namespace orvalis::config {

class BroadcastSender;

class AddressSearchActions : public QObject {
    Q_OBJECT
public:
    // The items go into `arquivo` in front of `before`, and at the end of
    // `listMenu`; the keys work in `window`.
    AddressSearchActions(QWidget* window, QMenu* arquivo, QAction* before, QMenu* listMenu, QTableWidget* list,
                         DeviceState& state, BroadcastSender& sender);

    // Handlers.
    void ProcurarPorEnderecoClick();
    void PararClick();
    void NomearClick();

    // With "Procurar também no catálogo" on and a book that is not empty:
    // searches the book. Called beside every broadcast cycle.
    void SearchBook();
    // Gives the slot's origin the book's name for its board.
    void NameSlot(int slot);
    const AddressBook& Book() const { return book_; }

    // Searches these ranges (a search under way is stopped first).
    void Search(const std::vector<AddressRange>& ranges);
    bool Running() const { return search_.Running(); }
    // Whether a reply from this address belongs to the search under way.
    bool Covers(std::uint32_t address) const { return search_.Covers(address); }
    // A reply from `source` carried the board with this MAC address.
    void Answered(std::uint32_t source, const std::string& mac);

    // What the status text says of it (UTF-8): the progress while it runs,
    // the sum of its outcomes once ended, empty before the first search.
    std::string StatusPart() const { return status_; }
    // Forgets the sum of the latest search ("Atualizar" starts afresh).
    void ClearStatus() { status_.clear(); }

    // The Portuguese text of a range problem (UTF-8).
    static std::string ProblemText(const RangeParse& parse);
    // "3 placas por endereço; 1 console sem resposta de descoberta; 60
    // endereços sem resposta", after "Busca interrompida: " when stopped.
    static std::string SumText(std::size_t boards, const SearchOutcome& outcome);

    QAction* ProcurarPorEndereco = nullptr;
    QAction* Parar = nullptr;
    QAction* ProcurarNoCatalogo = nullptr;  // checkable
    QAction* Nomear = nullptr;

    std::function<void()> onStatusChanged;
    // Once it ended: the consoles found, for rows of their own.
    std::function<void(const SearchOutcome&)> onFinished;

private:
    void SetStatus(const std::string& text);
    void ShowRunning(bool running);

    // A change to the book that could not be written is said once.
    void Keep(const std::function<void()>& change);

    QWidget* window_;
    QTableWidget* list_;
    DeviceState& state_;
    AddressBook book_;
    bool bookFailed_ = false;
    AddressSearch search_;
    std::set<std::string> macs_;  // the boards that answered the search under way
    std::string status_;
    QString last_;
};

}  // namespace orvalis::config
