#include "discovery/AddressSearchActions.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>

#include "app/Questions.h"
#include "qtcore/QStringCodePage.h"
#include "qtcore/UserSettings.h"
#include "program/ConfigErrorBox.h"
#include "protocol/UdpEndpoints.h"

namespace orvalis::config {

namespace {

// What to search or a board's name, from the operator (a test's responder
// answers it as a text prompt by its caption). A cancelled dialog gives a
// null QString; an emptied field an empty one.
QString Ask(QWidget* parent, const QString& what, const QString& last, const QString& label = {}) {
    const bool address = what == QStringLiteral("endereço");
    const QString caption = address ? QStringLiteral("Procurar por endereço") : QStringLiteral("Nomear");
    const QString prompt = address ? QStringLiteral(
                                         "Endereço, intervalo ou sub-rede (até 4096 endereços):\n"
                                         "ex.: 10.1.0.23   10.1.0.10-10.1.0.60   10.1.0.0/24")
                                   : label;
    return app::AskInDialog(caption, prompt, last, [&] {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, last, &ok);
        return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
    });
}

// Whether "Atualizar" searches the book too, kept per user.
const QString kBookKey = QStringLiteral("OrvalisConfig/searchBook");

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

AddressSearchActions::AddressSearchActions(QWidget* window, QMenu* arquivo, QAction* before, QMenu* listMenu,
                                           QTableWidget* list, DeviceState& state, BroadcastSender& sender)
    : QObject(window),
      window_(window),
      list_(list),
      state_(state),
      search_([&sender](std::string_view bytes, std::uint32_t to) { sender.SendTo(bytes, to); }) {
    ProcurarPorEndereco = new QAction(QStringLiteral("Procurar por endereço…"), window);
    ProcurarPorEndereco->setObjectName("ProcurarPorEndereco");
    ProcurarPorEndereco->setShortcut(Qt::Key_F6);
    connect(ProcurarPorEndereco, &QAction::triggered, this, [this] { ProcurarPorEnderecoClick(); });
    Parar = new QAction(QStringLiteral("Parar"), window);
    Parar->setObjectName("Parar");
    Parar->setShortcut(Qt::Key_Escape);
    connect(Parar, &QAction::triggered, this, [this] { PararClick(); });
    window->addActions({ProcurarPorEndereco, Parar});

    if (const auto notice = book_.Open(AddressBook::DefaultPath())) status_ = *notice;
    ProcurarNoCatalogo = new QAction(QStringLiteral("Procurar também no catálogo"), window);
    ProcurarNoCatalogo->setObjectName("ProcurarNoCatalogo");
    ProcurarNoCatalogo->setCheckable(true);
    ProcurarNoCatalogo->setChecked(app::UserSettings()->value(kBookKey, !book_.Get().Empty()).toBool());
    connect(ProcurarNoCatalogo, &QAction::triggered, this,
            [](bool on) { app::UserSettings()->setValue(kBookKey, on); });
    Nomear = new QAction(QStringLiteral("Nomear…"), window);
    Nomear->setObjectName("Nomear");
    connect(Nomear, &QAction::triggered, this, [this] { NomearClick(); });

    arquivo->insertAction(before, ProcurarPorEndereco);
    arquivo->insertAction(before, Parar);
    arquivo->insertAction(before, ProcurarNoCatalogo);
    arquivo->insertSeparator(before);
    listMenu->addSeparator();
    listMenu->addAction(ProcurarPorEndereco);
    listMenu->addAction(Parar);
    listMenu->addAction(Nomear);
    connect(listMenu, &QMenu::aboutToShow, this, [this] {
        const int slot = list_->currentRow() + 1;
        Nomear->setEnabled(slot >= 1 && slot <= state_.TotalEquipamentos && !state_.Origins[slot].consoleOnly);
    });
    ShowRunning(false);

    search_.onProgress = [this](std::size_t sent, std::size_t total) {
        SetStatus("Procurando por endereço: " + std::to_string(sent) + " de " + std::to_string(total) +
                  " (Esc para parar)");
    };
    search_.onFinished = [this](const SearchOutcome& outcome) {
        ShowRunning(false);
        SetStatus(SumText(macs_.size(), outcome));
        if (onFinished) onFinished(outcome);
    };
    search_.onFailed = [this](const std::string& message) { ShowErrorBox(window_, message); };
}

void AddressSearchActions::ProcurarPorEnderecoClick() {
    const QString text = Ask(window_, QStringLiteral("endereço"), last_);
    if (text.trimmed().isEmpty()) return;
    last_ = text;
    const RangeParse parse = ParseAddressRanges({text.toStdString()});
    if (!parse.Ok()) {
        ShowErrorBox(window_, app::ToWindows1252(QString::fromStdString(ProblemText(parse))));
        return;
    }
    const bool wasEmpty = book_.Get().Empty();
    for (const AddressRange& s : parse.ranges) Keep([&] { book_.AddSearch(s); });
    // The first entry turns the book's search on, unless the user chose.
    if (wasEmpty && !app::UserSettings()->contains(kBookKey)) ProcurarNoCatalogo->setChecked(true);
    Search(parse.ranges);
}

void AddressSearchActions::NomearClick() {
    const int slot = list_->currentRow() + 1;
    if (slot < 1 || slot > state_.TotalEquipamentos || state_.Origins[slot].consoleOnly) return;
    const std::string mac = state_.Equipamentos[slot].MACAdd;
    const QString name = Ask(window_, QStringLiteral("nome"), QString::fromStdString(book_.NameOf(mac)),
                             QStringLiteral("Nome da placa %1 (vazio: sem nome):").arg(app::FromWindows1252(mac)));
    if (name.isNull()) return;
    Keep([&] { book_.Name(mac, name.trimmed().toStdString()); });
    for (int s = 1; s <= state_.TotalEquipamentos; ++s)
        if (state_.Equipamentos[s].MACAdd == mac) NameSlot(s);
}

void AddressSearchActions::SearchBook() {
    if (!ProcurarNoCatalogo->isChecked() || book_.Get().Empty()) return;
    const std::vector<AddressRange> ranges = book_.Ranges();
    if (!ranges.empty()) Search(ranges);
}

void AddressSearchActions::NameSlot(int slot) {
    state_.Origins[slot].name = book_.NameOf(state_.Equipamentos[slot].MACAdd);
}

void AddressSearchActions::Keep(const std::function<void()>& change) {
    try {
        change();
    } catch (const BookFileError& e) {
        if (bookFailed_) return;
        bookFailed_ = true;
        ShowErrorBox(window_, app::ToWindows1252(QString::fromStdString(e.what())));
    }
}

void AddressSearchActions::PararClick() { search_.Stop(); }

void AddressSearchActions::Search(const std::vector<AddressRange>& ranges) {
    macs_.clear();
    ShowRunning(true);
    search_.Start(ranges);
}

void AddressSearchActions::Answered(std::uint32_t source, const std::string& mac) {
    if (!search_.Covers(source)) return;
    macs_.insert(mac);
    search_.Answered(source);
    Keep([&] { book_.Found(mac, source); });
}

void AddressSearchActions::SetStatus(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    if (onStatusChanged) onStatusChanged();
}

void AddressSearchActions::ShowRunning(bool running) {
    Parar->setVisible(running);
    Parar->setEnabled(running);  // Escape means nothing otherwise
}

std::string AddressSearchActions::ProblemText(const RangeParse& p) {
    const std::string part = "'" + p.part + "'";
    switch (p.problem) {
    case RangeProblem::None: return {};
    case RangeProblem::Empty:
        return "Digite um endereço, um intervalo (10.1.0.10-10.1.0.60) ou uma sub-rede (10.1.0.0/24).";
    case RangeProblem::NotAnAddress: return part + " não é um endereço IPv4.";
    case RangeProblem::BadPrefix: return part + " não é um prefixo de sub-rede (de 0 a 32).";
    case RangeProblem::Backwards: return "O intervalo " + part + " termina antes de começar.";
    case RangeProblem::Broadcast: return part + " é o broadcast de \"Atualizar\": digite os endereços das placas.";
    case RangeProblem::Unusable:
        return part + " tem endereços que não são de placas (0.x.x.x, multicast ou reservados).";
    case RangeProblem::TooMany:
        return part + " tem " + std::to_string(p.count) + " endereços; uma busca vai até " +
               std::to_string(kMostSearchAddresses) + ".";
    }
    return {};
}

std::string AddressSearchActions::SumText(std::size_t boards, const SearchOutcome& o) {
    return std::string(o.stopped ? "Busca interrompida: " : "") +
           Count(boards, "placa por endereço", "placas por endereço") + "; " +
           Count(o.consoles.size(), "console sem resposta de descoberta", "consoles sem resposta de descoberta") +
           "; " + Count(o.silent, "endereço sem resposta", "endereços sem resposta");
}

}  // namespace orvalis::config
