#pragma once
// The main window's status text with every part present, fitted to the bar
// and measured there with the label's own font at the run's scale: the text
// fits, and each part is in it (whole or in one of its shorter forms), in
// order.

#include "discovery/StatusText.h"
#include "discovery/untPrincipal.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace orvalis::config {

// The situations with the most parts: answers beyond the list's slots, IP
// conflicts and two adapters failing; a checked write's outcome before them;
// the port held; no answer; in the Windows wording or the other.
inline std::vector<std::pair<const char*, StatusFacts>> StatusFactsWithEveryPart(bool windows) {
    const std::vector<std::string> failures = {
        "Falha no adaptador Ethernet 2 192.168.10.5/24: Socket Error # 10065 Nenhuma rota para o host.",
        "Falha no adaptador Conexão Local* 12 169.254.10.20/16: Socket Error # 10051 A rede está inacessível."};
    StatusFacts many;
    many.replyPort = 49401;
    many.cycleClosed = true;
    many.answered = 300;
    many.listed = 255;
    many.ipConflicts = 3;
    many.failedAdapters = failures;
    many.windows = windows;
    StatusFacts written = many;
    written.answered = written.listed = 7;
    written.writeCheck = {"O equipamento 00:1A:2B:3C:4D:5E respondeu com os valores enviados.",
                          "00:1A:2B:3C:4D:5E aceitou os valores."};
    StatusFacts held = many;
    held.listening = false;
    held.portHolder = "OrvalisConfig.exe";
    StatusFacts none = many;
    none.answered = none.listed = none.ipConflicts = 0;
    return {{"255 of 300, conflicts, two adapters failing", many},
            {"a checked write, answers, conflicts, two adapters failing", written},
            {"the port held, two adapters failing", held},
            {"no answer, two adapters failing", none}};
}

// The fitted text, checked; returned for a picture of the bar.
inline std::string ExpectEveryPartInTheBar(const QLabel* bar, const StatusFacts& facts) {
    const QFontMetrics metrics(bar->font());
    const int room = bar->contentsRect().width();
    const std::string text = FittedStatusText(
        facts, [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)) <= room; });
    const int needed = metrics.horizontalAdvance(QString::fromStdString(text));
    EXPECT_LE(needed, room) << "\"" << text << "\" needs " << needed << " px, the bar has " << room;
    std::size_t from = 0;
    for (const auto& forms : StatusParts(facts)) {
        std::size_t at = std::string::npos;
        for (const std::string& form : forms)
            if ((at = text.find(form, from)) != std::string::npos) {
                from = at + form.size();
                break;
            }
        EXPECT_NE(at, std::string::npos) << "\"" << forms.front() << "\" is missing from \"" << text << "\"";
    }
    std::cout << "status at " << room << " px: " << text << "\n";
    return text;
}

}  // namespace orvalis::config
