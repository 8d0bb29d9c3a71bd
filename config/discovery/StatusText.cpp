/*
 * Turns the facts of a discovery cycle into the status sentences. StatusParts chooses which parts
 * apply, in order of importance, and gives each as a list of forms from whole to shortest.
 * StatusText joins the first forms, while FittedStatusText moves one part at a time to its next
 * form until the caller's test accepts the joined text. The functions work on their arguments
 * alone and keep nothing between calls.
 */
#include "discovery/StatusText.h"

#include <map>
#include <set>

namespace orvalis::config {

namespace {

using Forms = std::vector<std::string>;  // one part's texts, from the whole to the shortest

Forms Answered(int answered, int listed) {
    const std::string n = std::to_string(answered);
    // More replies than slots: 300 answers with 255 listed read "300 equipamentos responderam; a
    // lista mostra os primeiros 255 de 300."
    if (answered > listed) {
        const std::string shown = std::to_string(listed);
        return {n + " equipamentos responderam; a lista mostra os primeiros " + shown + " de " + n + ".",
                n + " responderam; a lista mostra " + shown + ".", n + " responderam; " + shown + " listados."};
    }
    if (answered == 1) return {"1 equipamento respondeu.", "1 respondeu."};
    return {n + " equipamentos responderam.", n + " responderam."};
}

Forms NoAnswer(std::uint16_t port, bool windows) {
    const std::string udp = std::to_string(port);
    if (windows)
        return {"Nenhum equipamento respondeu. Verifique cabo, adaptador e firewall (porta UDP " + udp + ").",
                "Nenhum respondeu: verifique cabo, adaptador e firewall (UDP " + udp + ")."};
    return {"Nenhum equipamento respondeu. Verifique o cabo de rede e o adaptador de rede.",
            "Nenhum respondeu: verifique o cabo e o adaptador de rede."};
}

Forms PortHeld(std::uint16_t port, const std::string& holder) {
    const std::string who = holder.empty() ? "outro programa" : holder;
    return {"Porta UDP " + std::to_string(port) + " em uso por " + who + ": feche-o e clique em \"Atualizar\".",
            "UDP " + std::to_string(port) + " em uso por " + who + ": feche-o e \"Atualizar\"."};
}

Forms Conflicts(int conflicts) {
    const std::string n = std::to_string(conflicts);
    if (conflicts == 1) return {"1 endereço IP em conflito.", "1 IP em conflito."};
    return {n + " endereços IP em conflito.", n + " IPs em conflito."};
}

// Each failure whole; each without the system's reason (up to its first
// ": "); their count alone (the tooltip has them whole).
Forms FailedAdapters(const std::vector<std::string>& failures) {
    std::string whole, named;
    for (const std::string& f : failures) {
        whole += (whole.empty() ? "" : " ") + f;
        // "eth0: unreachable" is cut to "eth0."; a text without ": " makes find return npos, so
        // substr keeps all of it.
        named += (named.empty() ? "" : " ") + f.substr(0, f.find(": ")) + ".";
    }
    const std::size_t n = failures.size();
    return {whole, named, n == 1 ? "Falha em 1 adaptador." : "Falha em " + std::to_string(n) + " adaptadores."};
}

// chosen needs one index per part, each below that part's number of forms, as neither is checked
// here.
std::string Joined(const std::vector<Forms>& parts, const std::vector<std::size_t>& chosen) {
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (!text.empty()) text += ' ';
        text += parts[k][chosen[k]];
    }
    return text;
}

}  // namespace

std::vector<std::vector<std::string>> StatusParts(const StatusFacts& f) {
    std::vector<Forms> parts;
    if (!f.notice.empty()) parts.push_back({f.notice});
    // With the port closed, the cycle's result, the write check and the conflicts are left out,
    // but the adapters that failed are still told below.
    if (!f.listening) {
        parts.push_back(PortHeld(f.replyPort, f.portHolder));
    } else {
        if (!f.cycleClosed) {
            if (!f.byAddress.empty()) parts.push_back({f.byAddress});
            return parts;
        }
        if (!f.writeCheck.empty()) parts.push_back(f.writeCheck);
        if (!f.byAddress.empty())
            parts.push_back({f.byAddress + "."});  // the latest search was by address: its sum says it all
        else
            parts.push_back(f.answered == 0 ? NoAnswer(f.replyPort, f.windows) : Answered(f.answered, f.listed));
        if (f.ipConflicts > 0) parts.push_back(Conflicts(f.ipConflicts));
    }
    if (!f.failedAdapters.empty()) parts.push_back(FailedAdapters(f.failedAdapters));
    return parts;
}

std::string StatusText(const StatusFacts& facts) {
    const auto parts = StatusParts(facts);
    return Joined(parts, std::vector<std::size_t>(parts.size(), 0));
}

// Ends for certain, since each round moves one part a form further and none goes back. With no
// parts the empty text is returned, whatever fits says.
std::string FittedStatusText(const StatusFacts& facts, const std::function<bool(const std::string&)>& fits) {
    const auto parts = StatusParts(facts);
    std::vector<std::size_t> chosen(parts.size(), 0);
    for (;;) {
        const std::string text = Joined(parts, chosen);
        if (fits(text)) return text;
        // The least important part that can still be shorter gets its next form.
        std::size_t k = parts.size();
        while (k > 0 && chosen[k - 1] + 1 >= parts[k - 1].size()) --k;
        // Parts with 1, 2 and 3 forms go through the choices 0,0,0, then 0,0,1, then 0,0,2, then
        // 0,1,2; after that k reaches 0 and the last text is returned though it does not fit.
        if (k == 0) return text;  // every part at its shortest
        ++chosen[k - 1];
    }
}

int CountIpConflicts(const std::vector<std::pair<std::string, std::string>>& boards) {
    std::map<std::string, std::set<std::string>> macsOf;
    for (const auto& [mac, ip] : boards)
        if (!ip.empty()) macsOf[ip].insert(mac);
    int conflicts = 0;
    // The set drops a repeated MAC, so one board listed twice at an address gives no conflict,
    // while two or three different boards there give one.
    for (const auto& [ip, macs] : macsOf) conflicts += macs.size() > 1 ? 1 : 0;
    return conflicts;
}

}  // namespace orvalis::config
