// Both programs' command lines, as processes inside the test's private
// network namespace: --help, -h and --version print on standard output and
// end with 0, a bad option prints one line on standard error and ends with
// 2, and none of them opens a window or sends anything. A UDP socket on the
// boards' port 49400 takes whatever OrvalisConfig would broadcast, and a
// capture on loopback sees any TCP connection attempt to the console's
// default address or port.

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "../config/protocol/UdpPeer.h"
#include "../support/ProgramRun.h"

namespace {

// Counts TCP connection attempts (SYN without ACK) on loopback that go to
// 192.168.0.200 or to port 2051, from its creation on.
class ConnectAttempts {
public:
    // A failed socket or bind leaves fd_ at -1 for Open() to report. Packet sockets need
    // CAP_NET_RAW, so an unprivileged run ends up here.
    ConnectAttempts() {
        // SOCK_DGRAM on a packet socket strips the link header, so a received packet begins with
        // the IP header, as Count() assumes. SOCK_NONBLOCK makes recv fail once the queue is
        // empty, which ends Count()'s loop instead of blocking it.
        fd_ = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK, htons(ETH_P_IP));
        if (fd_ < 0) return;
        sockaddr_ll a{};
        a.sll_family = AF_PACKET;
        a.sll_protocol = htons(ETH_P_IP);
        a.sll_ifindex = static_cast<int>(::if_nametoindex("lo"));
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            // Keeps the destructor from closing the same descriptor number a second time, when it
            // may already belong to something else.
            fd_ = -1;
        }
    }
    ~ConnectAttempts() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }

    // Drains the packets queued so far and adds the matches to attempts_, so a second call returns
    // the running total and not just the new attempts.
    int Count() {
        unsigned char packet[2048];
        ssize_t n;
        while ((n = ::recv(fd_, packet, sizeof packet, 0)) > 0) {
            const auto* ip = reinterpret_cast<const iphdr*>(packet);
            // The length test comes first, so the protocol field is read only from a complete
            // fixed header.
            if (n < static_cast<ssize_t>(sizeof(iphdr)) || ip->protocol != IPPROTO_TCP) continue;
            // ihl counts 32-bit words: 5 gives 20 bytes, so the TCP header starts at offset 20 and
            // the packet needs at least 40 bytes. IP options raise ihl and move that offset.
            const std::size_t headerLength = ip->ihl * 4u;
            if (n < static_cast<ssize_t>(headerLength + sizeof(tcphdr))) continue;
            const auto* tcp = reinterpret_cast<const tcphdr*>(packet + headerLength);
            const bool toConsoleDefault = ip->daddr == inet_addr("192.168.0.200") || ntohs(tcp->dest) == 2051;
            // A listener's answer carries SYN and ACK together, so leaving it out keeps one
            // handshake from counting twice.
            if (tcp->syn && !tcp->ack && toConsoleDefault) ++attempts_;
        }
        return attempts_;
    }

private:
    int fd_ = -1;
    int attempts_ = 0;
};

// One run of one program: the arguments and the display setting go in, and the exit status and
// both output streams are compared with the remaining fields.
struct CommandLineCase {
    const char* name;
    const char* program;
    QStringList arguments;
    bool display;  // offscreen platform available; otherwise no display at all
    int exitStatus;
    const char* output;  // pattern for all of standard output
    const char* error;   // pattern for all of standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the case as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

const QString kConfig = QStringLiteral(ORVALIS_CONFIG_PROGRAM);
const QString kManager = QStringLiteral(ORVALIS_MANAGER_PROGRAM);
// The pieces are joined as adjacent string literals, so the program argument must be a literal and
// not a variable such as kConfig.
#define VERSION_LINE(program) "^" program " " ORVALIS_VERSION_TEXT "\n$"
// Has no closing anchor, so a row appends an option line of its own and the end of the pattern. A
// dot does not match a newline here, hence (.|\n)* to skip over lines, and " +" accepts whatever
// padding aligns the descriptions.
#define HELP(program)  \
    "^Usage: " program \
    " \\[options\\]\n(.|\n)*\n  -h, --help +Shows this help and exits.\n  --version +Shows the version and exits.\n"
#define HELP_END "$"

// Rows with an error expect status 2 and nothing on standard output, even when --help comes before
// the bad option. "--log" without a value and "--log=" with an empty one are separate rows because
// their messages differ.
const CommandLineCase kCases[] = {
    {"ConfigHelp",
     ORVALIS_CONFIG_PROGRAM,
     {"--help"},
     true,
     0,
     HELP("OrvalisConfig") "  --trace <FILE> +Writes every datagram sent and received to FILE(.|\n)*$",
     "^$"},
    {"ConfigHelpWithoutDisplay",
     ORVALIS_CONFIG_PROGRAM,
     {"--help"},
     false,
     0,
     HELP("OrvalisConfig") "  --trace <FILE> +Writes every datagram sent and received to FILE(.|\n)*$",
     "^$"},
    {"ConfigShortHelp",
     ORVALIS_CONFIG_PROGRAM,
     {"-h"},
     true,
     0,
     HELP("OrvalisConfig") "  --trace <FILE> +Writes every datagram sent and received to FILE(.|\n)*$",
     "^$"},
    {"ConfigVersion", ORVALIS_CONFIG_PROGRAM, {"--version"}, true, 0, VERSION_LINE("OrvalisConfig"), "^$"},
    {"ConfigUnknownOption",
     ORVALIS_CONFIG_PROGRAM,
     {"--bogus"},
     true,
     2,
     "^$",
     "^OrvalisConfig: Unknown option 'bogus'\\. \\(see --help\\)\n$"},
    {"ConfigUnknownOptionAfterHelp",
     ORVALIS_CONFIG_PROGRAM,
     {"--help", "-x"},
     true,
     2,
     "^$",
     "^OrvalisConfig: Unknown option 'x'\\. \\(see --help\\)\n$"},
    {"ConfigTraceFileThatCannotBeWritten",
     ORVALIS_CONFIG_PROGRAM,
     {"--trace", "/proc/no/such/folder/trace.txt"},
     true,
     2,
     "^$",
     "^OrvalisConfig: cannot write /proc/no/such/folder/trace\\.txt: .+ \\(see --help\\)\n$"},
    {"ConfigTraceWithoutAFile",
     ORVALIS_CONFIG_PROGRAM,
     {"--trace="},
     true,
     2,
     "^$",
     "^OrvalisConfig: --trace needs a file name \\(see --help\\)\n$"},
    {"ConfigArgument",
     ORVALIS_CONFIG_PROGRAM,
     {"192.168.0.10"},
     true,
     2,
     "^$",
     "^OrvalisConfig: unexpected argument '192\\.168\\.0\\.10' \\(see --help\\)\n$"},
    {"ManagerHelp",
     ORVALIS_MANAGER_PROGRAM,
     {"--help"},
     true,
     0,
     HELP("OrvalisManager") "  --log <FILE> +Keeps the traffic log in FILE(.|\n)*$",
     "^$"},
    {"ManagerHelpWithoutDisplay",
     ORVALIS_MANAGER_PROGRAM,
     {"--help"},
     false,
     0,
     HELP("OrvalisManager") "  --log <FILE> +Keeps the traffic log in FILE(.|\n)*$",
     "^$"},
    {"ManagerShortHelp",
     ORVALIS_MANAGER_PROGRAM,
     {"-h"},
     true,
     0,
     HELP("OrvalisManager") "  --log <FILE> +Keeps the traffic log in FILE(.|\n)*$",
     "^$"},
    {"ManagerVersion", ORVALIS_MANAGER_PROGRAM, {"--version"}, true, 0, VERSION_LINE("OrvalisManager"), "^$"},
    {"ManagerUnknownOption",
     ORVALIS_MANAGER_PROGRAM,
     {"--port=2051"},
     true,
     2,
     "^$",
     "^OrvalisManager: Unknown option 'port'\\. \\(see --help\\)\n$"},
    {"ManagerLogWithoutFile",
     ORVALIS_MANAGER_PROGRAM,
     {"--log"},
     true,
     2,
     "^$",
     "^OrvalisManager: Missing value after '--log'\\. \\(see --help\\)\n$"},
    {"ManagerLogEmptyFileName",
     ORVALIS_MANAGER_PROGRAM,
     {"--log="},
     true,
     2,
     "^$",
     "^OrvalisManager: --log needs a file name \\(see --help\\)\n$"},
    {"ManagerHelpNamesReconnectAndConnect",
     ORVALIS_MANAGER_PROGRAM,
     {"--help"},
     true,
     0,
     "\n  --reconnect +Opens the connection again by itself(.|\n)*\n  --connect <HOST\\[:PORT\\]> +Fills the address",
     "^$"},
    {"ManagerConnectWithoutValue",
     ORVALIS_MANAGER_PROGRAM,
     {"--connect"},
     true,
     2,
     "^$",
     "^OrvalisManager: Missing value after '--connect'\\. \\(see --help\\)\n$"},
    {"ManagerConnectEmptyHost",
     ORVALIS_MANAGER_PROGRAM,
     {"--connect=:2051"},
     true,
     2,
     "^$",
     "^OrvalisManager: --connect needs HOST or HOST:PORT \\(see --help\\)\n$"},
    {"ManagerConnectEmptyPort",
     ORVALIS_MANAGER_PROGRAM,
     {"--reconnect", "--connect", "127.0.0.1:"},
     true,
     2,
     "^$",
     "^OrvalisManager: --connect needs HOST or HOST:PORT \\(see --help\\)\n$"},
    {"ManagerArgument",
     ORVALIS_MANAGER_PROGRAM,
     {"127.0.0.1"},
     true,
     2,
     "^$",
     "^OrvalisManager: unexpected argument '127\\.0\\.0\\.1' \\(see --help\\)\n$"},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, PrintsEndsAndSendsNothing) {
    const auto& c = GetParam();
    orvalis::config::testsupport::UdpPeer boards(49400);
    ConnectAttempts connects;
    ASSERT_TRUE(connects.Open()) << "no capture on loopback: " << std::strerror(errno);

    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Without a display, the default platform cannot start: only a program
    // that never creates its application object ends normally.
    env.insert("QT_QPA_PLATFORM", c.display ? "offscreen" : "xcb");
    const auto run = orvalis::testsupport::RunProgram(QString::fromUtf8(c.program), c.arguments, {5000, nullptr, env});
    EXPECT_NE(run.err, "did not end") << "still running 5 s later";
    EXPECT_EQ(run.status, c.exitStatus);  // -1 for a crash
    const QString& output = run.out;
    const QString& error = run.err;
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.output)).match(output).hasMatch()) << output.toStdString();
    // The help fits a terminal of 80 columns.
    for (const QString& line : output.split(u'\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.error)).match(error).hasMatch()) << error.toStdString();

    // Whatever the program sent on loopback is already queued by the time it
    // has ended.
    const auto datagram = boards.Receive(0);
    EXPECT_FALSE(datagram) << "sent " << datagram->bytes.size() << " bytes to port 49400";
    EXPECT_EQ(connects.Count(), 0);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's own options still reach Qt: without a display, only a -platform that
// Qt has taken lets the program start.
TEST(CommandLineQtOptions, PlatformOptionReachesQt) {
    for (const QString& program : {kConfig, kManager}) {
        SCOPED_TRACE(program.toStdString());
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {"-platform", "offscreen"});
        ASSERT_TRUE(process.waitForStarted(5000));
        // Still running after 1.5 s is the success here: a program whose platform cannot start
        // would have ended by then. This wait is spent once per program.
        EXPECT_FALSE(process.waitForFinished(1500)) << "ended with " << process.exitCode();
        // Sends SIGTERM, whose default action would show up as a crash exit. The two checks below
        // therefore require the program to turn it into an orderly end with code 0.
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

// --connect opens at start and --reconnect keeps trying, while --log keeps
// every entry: a port with no listener in the private namespace refuses each
// attempt, and the waits grow in the file.
TEST(CommandLineConnect, OpensAtStartAndReconnects) {
    // Declared before the process, so it is destroyed after it and the folder outlives the program
    // that writes there.
    QTemporaryDir dir;
    const QString log = dir.filePath("console.log");
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Points the per-user configuration folder into the temporary one, so settings already on the
    // machine do not affect the run.
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(kManager, {"--connect", "127.0.0.1:1", "--reconnect", "--log", log});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray kept;
    // Reads the whole file again on each poll and stops at the second wait's entry. The first
    // refusal brings a 1 s wait and the second a 2 s wait, so the entry is due after little more
    // than 1 s of the 10 s allowed.
    const bool secondWait = QTest::qWaitFor(
        [&] {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly)) kept = file.readAll();
            return kept.contains("[Info] Reconectando em 2 s...");
        },
        10000);
    // The program is stopped before secondWait is asserted, so a timeout also goes through the
    // orderly end.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    ASSERT_TRUE(secondWait) << kept.toStdString();
    // indexOf gives -1 for a missing entry. Requiring lookup to be at least 0 and the positions to
    // rise therefore also proves that both waits are present.
    const qsizetype lookup = kept.indexOf("[Info] Lookup...");
    const qsizetype first = kept.indexOf("[Info] Reconectando em 1 s...");
    const qsizetype second = kept.indexOf("[Info] Reconectando em 2 s...");
    EXPECT_GE(lookup, 0);
    EXPECT_LT(lookup, first);
    EXPECT_LT(first, second);
    // Exactly two holds because kept is the copy read when the 2 s wait was logged, before a third
    // attempt was due.
    EXPECT_EQ(kept.count("[Info] Lookup..."), 2) << "the start's attempt and the one after 1 s";
    // 111 is ECONNREFUSED on Linux, logged once for each of the two attempts.
    EXPECT_EQ(kept.count("[Info] Error: 111"), 2);
}

}  // namespace
