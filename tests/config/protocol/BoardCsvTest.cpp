// The exported list of boards, read back by Python's csv module: quoting,
// the code-page conversion of the boards' texts, the header and the rows.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "protocol/BoardCsv.h"
#include "../../support/BoardRecord.h"

namespace orvalis::config {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Python's csv reader (RFC 4180 quoting, the byte order mark taken off by
// utf-8-sig), its rows back as JSON.
Rows ReadBack(const std::string& csv, char separator = ',') {
    QTemporaryDir dir;
    const std::string path = dir.filePath("lista.csv").toStdString();
    std::ofstream(path, std::ios::binary) << csv;
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True, delimiter=sys.argv[2]))))\n",
                             QString::fromStdString(path), QString(QChar::fromLatin1(separator))});
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Rows rows;
    for (const auto& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        rows.emplace_back();
        for (const auto& field : row.toArray()) rows.back().push_back(field.toString().toStdString());
    }
    return rows;
}

struct AwkwardText {
    const char* name;
    std::string board;     // the record's text, Windows-1252
    std::string expected;  // what the spreadsheet shows, UTF-8
};

const std::vector<AwkwardText> kAwkward = {
    {"plain", "ORV-8", "ORV-8"},
    {"empty", "", ""},
    {"comma", "A,B", "A,B"},
    {"quotes", "say \"hi\"", "say \"hi\""},
    {"quote_alone", "\"", "\""},
    {"comma_and_quote", "\",\"", "\",\""},
    {"semicolon", "A;B", "A;B"},
    {"semicolon_and_quote", "\";\"", "\";\""},
    {"line_breaks", "x\r\ny\nz", "x\r\ny\nz"},
    {"blanks_kept", "  a  ", "  a  "},
    {"euro_and_quotes_1252", "\x80\x93x\x94", "\u20AC\u201Cx\u201D"},
    {"accents", "Bra\xE7o \xC3nio", "Bra\u00E7o \u00C3nio"},
    {"last_bytes", "\x9F\xFF\xA0", "\u0178\u00FF\u00A0"},
    {"unassigned_1252", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
    {"formula", "=1+2", "'=1+2"},
    {"formula_at", "@SUM(A1)", "'@SUM(A1)"},
    {"formula_plus_comma", "+1,2", "'+1,2"},
    {"negative_number_kept", "-1", "-1"},
    {"dash_text", "-x", "'-x"},
};

TEST(BoardCsv, AwkwardBoardTextsComeBackAsTheBoardSentThem) {
    DeviceState state;
    for (const auto& c : kAwkward) {
        ++state.TotalEquipamentos;
        Tparametros& b = state.Equipamentos[state.TotalEquipamentos];
        b.MACAdd = "00:1A:2B:3C:4D:5E";
        b.HarID = c.board;   // the board's own text
        b.LocPor = c.board;  // any field may hold what the dialog stored
    }
    // Split at commas, or at the semicolons of a Brazilian Windows' list separator.
    for (const char separator : {',', ';'}) {
        SCOPED_TRACE(separator);
        const std::string csv = BoardCsv(state, separator);
        EXPECT_EQ(csv.substr(3, 14), std::string("Endere\xC3\xA7o MAC") + separator);
        const Rows rows = ReadBack(csv, separator);
        ASSERT_EQ(rows.size(), kAwkward.size() + 1);
        const auto header = BoardCsvHeader();
        const auto column = [&](const std::string& title) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), title) - header.begin());
        };
        for (std::size_t i = 0; i < kAwkward.size(); ++i) {
            SCOPED_TRACE(kAwkward[i].name);
            ASSERT_EQ(rows[i + 1].size(), header.size());
            EXPECT_EQ(rows[i + 1][column("Código da placa")], kAwkward[i].expected);
            EXPECT_EQ(rows[i + 1][column("Porta local")], kAwkward[i].expected);
            EXPECT_EQ(rows[i + 1][column("Endereço MAC")], "00:1A:2B:3C:4D:5E");
        }
    }
}

TEST(BoardCsv, HeaderThenOneRowPerListedBoardWithItsAdapterAndTime) {
    qputenv("TZ", "UTC");
#ifdef _WIN32
    ::_tzset();
#else
    ::tzset();
#endif
    DeviceState state;
    // A board that reported some fields blank.
    state.Equipamentos[1] = testsupport::BoardRecord({.MACAdd = "00:1A:2B:00:00:01",
                                                      .SerialNumber = "11",
                                                      .Date = "",
                                                      .HarID = "ORV",
                                                      .DHCP = "0",
                                                      .LocIPAdd = "192.168.10.20",
                                                      .LocPor = "2051",
                                                      .GatIPAdd = "192.168.10.254",
                                                      .SubNetMas = "255.255.255.0",
                                                      .ConTim = "",
                                                      .OpeMod = "1",
                                                      .RemIPAdd = "",
                                                      .RemPor = "0",
                                                      .SerBauRat = "",
                                                      .SerPar = "",
                                                      .SerDatBit = "",
                                                      .SerIntChaDel = "",
                                                      .FirVer = "1000"});
    state.Origins[1].adapter = NetworkAdapter{"Conexão, local", 3, 0xC0A80A01, 0xFFFFFF00, true, true, false};
    state.Origins[1].sourceAddress = 0xC0A80A14;
    state.Origins[1].time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797924615123));
    state.Equipamentos[2].MACAdd = "00:1A:2B:00:00:02";
    state.Equipamentos[2].OpeMod = "7";                  // neither code of the list
    state.Equipamentos[3].MACAdd = "00:1A:2B:00:00:03";  // a slot left from an earlier cycle
    state.TotalEquipamentos = 2;

    const std::string csv = BoardCsv(state);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    const Rows rows = ReadBack(csv);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_THAT(rows[0], ::testing::ElementsAre("Endereço MAC", "Endereço IP", "Máscara de sub-rede", "IP do Gateway",
                                                "Porta local", "Porta remota", "Modo de operação", "DHCP",
                                                "Versão firmware", "Número de série", "Código da placa", "Adaptador",
                                                "IP do adaptador", "IP de origem", "Hora da resposta"));
    EXPECT_THAT(rows[1],
                ::testing::ElementsAre("00:1A:2B:00:00:01", "192.168.10.20", "255.255.255.0", "192.168.10.254", "2051",
                                       "0", "1- Cliente", "0- Desabilitado", "1000", "11", "ORV", "Conexão, local",
                                       "192.168.10.1/24", "192.168.10.20", "2026-12-22 07:30:15.123"));
    // Unknown adapter, source and time stay empty; an unknown code stays as it is.
    EXPECT_THAT(rows[2],
                ::testing::ElementsAre("00:1A:2B:00:00:02", "", "", "", "", "", "7", "", "", "", "", "", "", "", ""));
}

TEST(BoardCsv, AnEmptyListIsTheHeaderAlone) {
    DeviceState state;
    // Slot 1 is filled while the total stays at its initial value, so the row is left out because
    // of the count and not because the slot is empty.
    state.Equipamentos[1].MACAdd = "00:1A:2B:00:00:01";
    const Rows rows = ReadBack(BoardCsv(state));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], BoardCsvHeader());
}

}  // namespace
}  // namespace orvalis::config
