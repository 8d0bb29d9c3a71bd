// `orvalis send` against a board's console on a loopback port: a board that
// sends half a line and then ends the connection has the bytes of the
// unfinished line printed whether it closes the connection in order or
// resets it (only the status and the message on standard error tell the two
// apart); a line the board's code page cannot carry is refused before
// anything is sent; sequences named alike outside the code page stay apart.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using ::testing::HasSubstr;

// A board's console on a loopback port: one connection, driven step by step.
class HalfLineBoard {
public:
    HalfLineBoard() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 1) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~HalfLineBoard() {
        if (client_ >= 0) ::close(client_);
        ::close(listener_);
    }
    // Accepts the connection and reads until a whole line has come.
    std::string ReadLine() {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1) return {};
        client_ = ::accept(listener_, nullptr, nullptr);
        std::string line;
        char ch = 0;
        while (line.find("\r\n") == std::string::npos && ::recv(client_, &ch, 1, 0) == 1) line += ch;
        return line;
    }
    bool Send(const std::string& bytes) {
        return ::send(client_, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
    }
    // An orderly close (FIN), or a reset (RST: no lingering).
    void End(bool reset) {
        if (reset) {
            const linger now{1, 0};
            ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        ::close(client_);
        client_ = -1;
    }
    int port = 0;

private:
    int listener_ = -1;
    int client_ = -1;
};

// The bytes that --verbose says were received, in all.
int ReceivedBytes(const QByteArray& err) {
    int total = 0;
    static const QRegularExpression received(QStringLiteral("received ([0-9]+) bytes"));
    for (auto match = received.globalMatch(QString::fromUtf8(err)); match.hasNext();)
        total += match.next().captured(1).toInt();
    return total;
}

TEST(SendEndOfConnection, TheBytesOfAnUnfinishedLineArePrintedOnACloseAndOnAReset) {
    struct Case {
        bool reset;
        const char* format;
        int status;
        const char* message;
    };
    for (const Case& c :
         {Case{false, "table", 0, "the board closed the connection"}, Case{true, "table", 1, "cannot receive: "},
          Case{false, "json", 0, "the board closed the connection"}, Case{true, "json", 1, "cannot receive: "}}) {
        SCOPED_TRACE(std::string(c.reset ? "reset" : "close") + ", " + c.format);
        HalfLineBoard board;
        ASSERT_NE(board.port, 0);
        QProcess process;
        process.start(QStringLiteral(ORVALIS_PROGRAM), {"send", "127.0.0.1:" + QString::number(board.port), "--verbose",
                                                        "--wait", "20", "--format", c.format, "B91B95;L;ES;"});
        ASSERT_EQ(board.ReadLine(), "B91B95;L;ES;\r\n");
        // A whole line, then the first half of the next.
        const std::string sent = "B91B95;ES;1\r\nB91B95;ES;0";
        ASSERT_TRUE(board.Send(sent));
        QByteArray err;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(50);
                err += process.readAllStandardError();
                return ReceivedBytes(err) == int(sent.size());
            },
            10000))
            << err.toStdString();
        board.End(c.reset);
        ASSERT_TRUE(process.waitForFinished(15000)) << "still waiting after the end of the connection";
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        EXPECT_THAT(err.toStdString(), HasSubstr(c.message));
        const QByteArray out = process.readAllStandardOutput();
        if (std::string(c.format) == "json") {
            QJsonParseError error;
            const QJsonArray lines = QJsonDocument::fromJson(out, &error).array();
            ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
            ASSERT_EQ(lines.size(), 2) << out.toStdString();
            EXPECT_EQ(lines[0].toObject()["line"].toString(), "B91B95;ES;1");
            EXPECT_EQ(lines[1].toObject()["line"].toString(), "B91B95;ES;0");
        } else {
            EXPECT_THAT(out.toStdString(),
                        ::testing::MatchesRegex("[0-9:.]{12} B91B95;ES;1\n[0-9:.]{12} B91B95;ES;0\n"));
        }
    }
}

TEST(SendOutsideCodePage, ALineOrPrefixWithoutAByteIsRefusedBeforeAnyConnection) {
    HalfLineBoard board;
    ASSERT_NE(board.port, 0);
    const QString target = "127.0.0.1:" + QString::number(board.port);
    QTemporaryDir dir;
    const QString file = dir.filePath("s.json");
    {
        QFile json(file);
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(R"({"format": "orvalis-sequences", "version": 1, "sequences": [)"
                   R"({"name": "Teste \u2713", "steps": [{"command": "E;1S;L;"}]},)"
                   R"({"name": "Teste \u2717", "steps": [{"command": "E;1S;D;"}]}]})");
    }
    for (const auto& [args, named] :
         {std::pair{QStringList{"E;1S;L;", "E;\u2713;\U0001F600;"},
                    "LINE 'E;\u2713;\U0001F600;': the character '\u2713' (U+2713)"},
          std::pair{QStringList{"--sequence", file, "Teste \u2717", "--submac", "B91B9\u2717"},
                    "--submac 'B91B9\u2717': the character '\u2717' (U+2717)"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(ORVALIS_PROGRAM), QStringList{"send", target} + args);
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_THAT(QString::fromUtf8(process.readAllStandardError()).toStdString(), HasSubstr(named));
    }
    // Nothing connected for them: the first connection is the sequence's own.
    QProcess played;
    played.start(QStringLiteral(ORVALIS_PROGRAM), {"send", target, "--sequence", file, "Teste \u2717"});
    EXPECT_EQ(board.ReadLine(), "E;1S;D;\r\n");
    board.End(false);
    ASSERT_TRUE(played.waitForFinished(15000));
    EXPECT_EQ(played.exitCode(), 0) << played.readAllStandardError().toStdString();
}

}  // namespace
