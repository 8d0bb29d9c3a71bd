#include "discovery/AddressSearchActions.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

#include "app/Text1252.h"
#include "common/ConfigErrorBox.h"
#include "protocol/UdpEndpoints.h"

namespace orvalis::config {

namespace {

AddressSearchActions::Asker& InstalledAsker() {
    static AddressSearchActions::Asker asker;
    return asker;
}

QString Ask(QWidget* parent, const QString& last) {
    if (InstalledAsker()) return InstalledAsker()(parent, last);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Procurar por endereço"),
                                               QStringLiteral("Endereço, intervalo ou sub-rede (até 4096 endereços):\n"
                                                              "ex.: 10.1.0.23   10.1.0.10-10.1.0.60   10.1.0.0/24"),
                                               QLineEdit::Normal, last, &ok);
    return ok ? text : QString();
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void AddressSearchActions::SetAsker(Asker asker) { InstalledAsker() = std::move(asker); }

AddressSearchActions::AddressSearchActions(QWidget* window, QMenu* arquivo, QAction* before, QMenu* listMenu,
                                           BroadcastSender& sender)
    : QObject(window),
      window_(window),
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
    arquivo->insertAction(before, ProcurarPorEndereco);
    arquivo->insertAction(before, Parar);
    listMenu->addSeparator();
    listMenu->addAction(ProcurarPorEndereco);
    listMenu->addAction(Parar);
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
    const QString text = Ask(window_, last_);
    if (text.trimmed().isEmpty()) return;
    last_ = text;
    const SpecParse parse = ParseAddressSpecs({text.toStdString()});
    if (!parse.Ok()) {
        ShowErrorBox(window_, app::ToWindows1252(QString::fromStdString(ProblemText(parse))));
        return;
    }
    Search(parse.specs);
}

void AddressSearchActions::PararClick() { search_.Stop(); }

void AddressSearchActions::Search(const std::vector<AddressSpec>& specs) {
    macs_.clear();
    ShowRunning(true);
    search_.Start(specs);
}

void AddressSearchActions::Answered(std::uint32_t source, const std::string& mac) {
    if (!search_.Covers(source)) return;
    macs_.insert(mac);
    search_.Answered(source);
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

std::string AddressSearchActions::ProblemText(const SpecParse& p) {
    const std::string part = "'" + p.part + "'";
    switch (p.problem) {
    case SpecProblem::None: return {};
    case SpecProblem::Empty:
        return "Digite um endereço, um intervalo (10.1.0.10-10.1.0.60) ou uma sub-rede (10.1.0.0/24).";
    case SpecProblem::NotAnAddress: return part + " não é um endereço IPv4.";
    case SpecProblem::BadPrefix: return part + " não é um prefixo de sub-rede (de 0 a 32).";
    case SpecProblem::Backwards: return "O intervalo " + part + " termina antes de começar.";
    case SpecProblem::Broadcast: return part + " é o broadcast de \"Atualizar\": digite os endereços das placas.";
    case SpecProblem::Unusable:
        return part + " tem endereços que não são de placas (0.x.x.x, multicast ou reservados).";
    case SpecProblem::TooMany:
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
