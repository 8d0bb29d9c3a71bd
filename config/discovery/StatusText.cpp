#include "discovery/StatusText.h"

#include <map>
#include <set>

namespace orvalis::config {

namespace {

std::string Answered(int answered, int listed) {
    const std::string n = std::to_string(answered);
    if (answered > listed)
        return n + " equipamentos responderam; a lista mostra os primeiros " + std::to_string(listed) + " de " + n +
               ".";
    return answered == 1 ? "1 equipamento respondeu." : n + " equipamentos responderam.";
}

std::string NoAnswer(std::uint16_t port, bool windows) {
    if (windows)
        return "Nenhum equipamento respondeu. Verifique cabo, adaptador e firewall (porta UDP " + std::to_string(port) +
               ").";
    return "Nenhum equipamento respondeu. Verifique o cabo de rede e o adaptador de rede.";
}

std::string PortHeld(std::uint16_t port, const std::string& holder) {
    return "Porta UDP " + std::to_string(port) + " em uso por " + (holder.empty() ? "outro programa" : holder) +
           ": feche-o e clique em \"Atualizar\".";
}

void Append(std::string& text, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ' ';
    text += part;
}

}  // namespace

std::string StatusText(const StatusFacts& f) {
    std::string text;
    if (!f.listening)
        text = PortHeld(f.replyPort, f.portHolder);
    else if (!f.cycleClosed)
        return f.byAddress;
    else if (!f.byAddress.empty())
        text = f.byAddress + ".";  // the latest search was by address: its sum says it all
    else
        text = f.answered == 0 ? NoAnswer(f.replyPort, f.windows) : Answered(f.answered, f.listed);
    if (f.listening && !f.writeCheck.empty()) text = f.writeCheck + " " + text;
    if (f.listening && f.ipConflicts > 0)
        Append(text, f.ipConflicts == 1 ? "1 endereço IP em conflito."
                                        : std::to_string(f.ipConflicts) + " endereços IP em conflito.");
    for (const std::string& failure : f.failedAdapters) Append(text, failure);
    return text;
}

int CountIpConflicts(const std::vector<std::pair<std::string, std::string>>& boards) {
    std::map<std::string, std::set<std::string>> macsOf;
    for (const auto& [mac, ip] : boards)
        if (!ip.empty()) macsOf[ip].insert(mac);
    int conflicts = 0;
    for (const auto& [ip, macs] : macsOf) conflicts += macs.size() > 1 ? 1 : 0;
    return conflicts;
}

}  // namespace orvalis::config
