// The one seam of every box and dialog that waits for the operator: each
// question reaches the installed responder as it was asked, and its answer
// comes back to the caller.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/ErrorBox.h"
#include "app/Questions.h"

namespace orvalis::app {
namespace {

// Runs a table of calls through one loop: a row holds the call, the question the responder should
// receive, the answer it gives and the text the caller should get. The responder outlives a single
// call, so a pass installs its own, makes the call, removes it and then compares what was
// recorded. As the calls are wrapped to return QString, one comparison serves a box without a
// result, a yes/no and the file dialogs.
struct Case {
    const char* name;
    std::function<QString()> ask;  // the question, the answer as text
    Question asked;
    Answer answer;
    QString returned;
};

TEST(Questions, EachReachesTheResponderAndItsAnswerComesBack) {
    // The error text "Falhou" is expected with a full stop added. File rows pass the path before
    // the filter, but the question takes the filter as its text and the path as its proposal. Some
    // answers fill the half that must not matter: "no" carries a text, and "save cancelled"
    // carries true yet returns an empty text.
    const std::vector<Case> cases = {
        {"error box",
         [] { return ShowErrorBox(nullptr, u"Programa"_qs, "Falhou"), QString(); },
         {QuestionKind::Error, u"Programa"_qs, u"Falhou."_qs, {}},
         {},
         {}},
        {"yes",
         [] { return AskYesNo(nullptr, u"Programa"_qs, u"Enviar?"_qs) ? u"sim"_qs : u"não"_qs; },
         {QuestionKind::YesNo, u"Programa"_qs, u"Enviar?"_qs, {}},
         {true, {}},
         u"sim"_qs},
        {"no",
         [] { return AskYesNo(nullptr, u"Programa"_qs, u"Enviar?"_qs) ? u"sim"_qs : u"não"_qs; },
         {QuestionKind::YesNo, u"Programa"_qs, u"Enviar?"_qs, {}},
         {false, u"ignored"_qs},
         u"não"_qs},
        {"open file",
         [] { return AskOpenFile(nullptr, u"Importar"_qs, u"/d/a.json"_qs, u"J (*.json)"_qs); },
         {QuestionKind::OpenFile, u"Importar"_qs, u"J (*.json)"_qs, u"/d/a.json"_qs},
         {false, u"/e/b.json"_qs},
         u"/e/b.json"_qs},
        {"save file",
         [] { return AskSaveFile(nullptr, u"Salvar"_qs, u"/d/a.txt"_qs, u"T (*.txt)"_qs, false); },
         {QuestionKind::SaveFile, u"Salvar"_qs, u"T (*.txt)"_qs, u"/d/a.txt"_qs},
         {false, u"/e/b.txt"_qs},
         u"/e/b.txt"_qs},
        {"save cancelled",
         [] { return AskSaveFile(nullptr, u"Salvar"_qs, u"/d/a.txt"_qs, u"T (*.txt)"_qs); },
         {QuestionKind::SaveFile, u"Salvar"_qs, u"T (*.txt)"_qs, u"/d/a.txt"_qs},
         {true, {}},
         {}},
        {"text",
         [] { return AskText(nullptr, u"Localizar"_qs, u"Texto:"_qs, u"antes"_qs); },
         {QuestionKind::Text, u"Localizar"_qs, u"Texto:"_qs, u"antes"_qs},
         {false, u"depois"_qs},
         u"depois"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Question> seen;
        const Responder before = SetResponder([&](const Question& q) {
            seen.push_back(q);
            return c.answer;
        });
        // Also shows that the pass before left no responder installed.
        EXPECT_FALSE(before);
        EXPECT_EQ(c.ask(), c.returned);
        // Removed before the ASSERT below, which leaves the test when it fails: the lambda refers
        // to seen and c, and both end with this pass.
        SetResponder(nullptr);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, c.asked.kind);
        EXPECT_EQ(seen[0].caption, c.asked.caption);
        EXPECT_EQ(seen[0].text, c.asked.text);
        EXPECT_EQ(seen[0].proposal, c.asked.proposal);
    }
}

}  // namespace
}  // namespace orvalis::app
