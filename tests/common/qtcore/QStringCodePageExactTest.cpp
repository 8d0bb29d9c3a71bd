// Texts outside Windows-1252: a command line that holds a character the
// code page cannot carry is refused, naming it, and never becomes "?"; a
// sequence's name is the operator's own text and stays as written.

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include "qtcore/SequenceFile.h"
#include "qtcore/QStringCodePageExact.h"

namespace orvalis::app {
namespace {

using sequence::Sequence;
using sequence::Step;
using ::testing::HasSubstr;

// Follows a character without a Windows-1252 byte through the conversions and then through the
// sequences file. FirstUnencodable finds it, ToWindows1252Exactly throws and names it, and
// ToWindows1252Shown writes its code in angle brackets instead. In the file the rule depends on
// the field: names keep such characters, while a command or a wait text makes ParseSequences
// refuse the document.
TEST(QStringCodePageExact, TheFirstCharacterWithoutAByteIsNamedWithItsPlace) {
    struct Case {
        QString text;
        std::optional<char32_t> codePoint;
        qsizetype position;
        // Expected from ToWindows1252Shown in every row, and from ToWindows1252Exactly where
        // codePoint is empty.
        std::string shown;
    };
    // A "?" typed by the operator is an ordinary character and passes. A surrogate pair counts as
    // one character, U+1F600, while a lone half is reported as itself. NUL and U+0081 have bytes,
    // and the explicit length 2 keeps the NUL in the expected string. The literal is split after
    // \x80 because the hex escape would take in the "5".
    for (const Case& c : {
             Case{u"E;1S;L;"_qs, std::nullopt, 0, "E;1S;L;"},
             Case{u"Relés €5 ?"_qs, std::nullopt, 0,
                  "Rel\xE9s \x80"
                  "5 ?"},
             Case{u"E;\u2713;"_qs, U'\u2713', 2, "E;<U+2713>;"},
             Case{QString::fromUtf8("E;\xF0\x9F\x98\x80;\xE2\x9C\x93"), U'\U0001F600', 2, "E;<U+1F600>;<U+2713>"},
             Case{QString(QChar(0xD800)) + u"x"_qs, U'\xD800', 0, "<U+D800>x"},
             Case{QString(QChar(0)) + u"\u0081"_qs, std::nullopt, 0, std::string("\0\x81", 2)},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        const auto bad = FirstUnencodable(c.text);
        ASSERT_EQ(bad.has_value(), c.codePoint.has_value());
        if (bad) {
            EXPECT_EQ(bad->codePoint, *c.codePoint);
            EXPECT_EQ(bad->position, c.position);
            EXPECT_THROW(
                {
                    try {
                        ToWindows1252Exactly(c.text, "Comando");
                    } catch (const NotInWindows1252& e) {
                        EXPECT_THAT(e.what(), HasSubstr("Comando: o caractere " + CodePointName(*c.codePoint) +
                                                        " (posi\xE7\xE3o " + std::to_string(c.position + 1) + ")"));
                        // Thrown on so that EXPECT_THROW still sees the exception after its text
                        // was checked.
                        throw;
                    }
                },
                NotInWindows1252);
        } else {
            EXPECT_EQ(ToWindows1252Exactly(c.text, "Comando"), c.shown);
        }
        EXPECT_EQ(ToWindows1252Shown(c.text), c.shown);
    }
}

TEST(QStringCodePageExact, NamesOutsideTheCodePageStayAsWrittenAndStayApart) {
    // The first two names differ in their last character alone. Were both turned into "?", they
    // would be the same name, and the reader refuses a repeated one.
    const std::vector<Sequence> list{{"Teste \xE2\x9C\x93", {Step::Command("E;1S;L;")}},
                                     {"Teste \xE2\x9C\x97", {Step::Command("E;1S;D;")}},
                                     {"Rel\xC3\xA9s \xF0\x9F\x98\x80", {}}};
    QTemporaryDir dir;
    const QString path = dir.filePath("s.json");
    WriteSequenceFile(path, list);
    EXPECT_EQ(ReadSequenceFile(path), list);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Looks at the file's own text, since a round trip would also succeed with the characters
    // written as escapes.
    for (const char* name : {"Teste \u2713", "Teste \u2717", "Rel\u00e9s \U0001F600"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(name))) << name;
}

TEST(QStringCodePageExact, ACommandOrWaitOutsideTheCodePageRefusesTheFileNamingIt) {
    for (const auto& [step, where] :
         {std::pair{R"({"command": "E;\u2713;"})",
                    "sequ\xEAncia 1, passo 1: \"command\": o caractere U+2713 (posi\xE7\xE3o 3)"},
          std::pair{R"({"wait": "OK \ud83d\ude00", "timeout_ms": 5})",
                    "sequ\xEAncia 1, passo 1: \"wait\": o caractere U+1F600 (posi\xE7\xE3o 4)"}}) {
        const QByteArray json = QByteArray(R"({"format": "orvalis-sequences", "version": 1, "sequences": [)"
                                           R"({"name": "T", "steps": [)") +
                                step + "]}]}";
        try {
            ParseSequences(json);
            ADD_FAILURE() << "read " << step;
        } catch (const SequenceFileError& e) {
            EXPECT_THAT(e.what(), HasSubstr(where));
        }
    }
}

}  // namespace
}  // namespace orvalis::app
