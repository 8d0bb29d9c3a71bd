// orvalis send --listen: the command line waits for a board in client mode
// (the simulator's board dialling it), plays a sequence to it, and ends with
// exit status 1 when no board came within --wait. Each case in a private
// network namespace of its own.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "system/Listener.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// The commands name no board, so the test that plays them passes --submac. Each wait gives its
// reply 5000 ms, and its text is the start of the reply the test expects.
const QByteArray kSequence = R"({"format": "orvalis-sequences", "version": 1, "sequences": [
  {"name": "Teste", "steps": [{"command": "E;1S;L;"}, {"wait": "1S;1;", "timeout_ms": 5000},
                              {"command": "L;ES;"}, {"wait": "ES;", "timeout_ms": 5000}]}]})";

// Listening on port 0 makes the system choose an unused port, which LocalEndpoint then reads back.
// A nonzero result from either call means failure, which the caller sees as port 0.
std::uint16_t FreePort() {
    orvalis::system::ListeningSocket s;
    orvalis::system::Endpoint local;
    if (s.Listen({orvalis::system::kLoopbackAddress, 0}) || s.LocalEndpoint(local)) return 0;
    return local.port;
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}

struct Outcome {
    int status = -1;
    std::string out, err;
    qint64 ms = 0;
};

Outcome Orvalis(const QStringList& args) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM), args);
    Outcome run;
    // A program that cannot be started or still runs after 30 s ends up here. It is killed and
    // waited for before process goes out of scope, and the untouched defaults, status -1 above
    // all, make the caller's status check fail.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ms = clock.elapsed();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(SendListen, PlaysASequenceToTheBoardThatDialsIn) {
    QTemporaryDir dir;
    const std::uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    // The port has to be settled first, because the simulated board's remote_port and the --listen
    // argument must be the same number.
    const QString fleet = Write(dir, "fleet.json",
                                QStringLiteral("[{\"mac\": \"00:1A:2B:B9:1B:95\", \"mode\": 1, \"remote_ip\": "
                                               "\"127.0.0.1\", \"remote_port\": %1}]")
                                    .arg(port)
                                    .toUtf8());
    const QString sequences = Write(dir, "sequencias.json", kSequence);
    const QString log = dir.filePath("simulator.log");
    QProcess simulator;
    simulator.start("python3", {QStringLiteral(ORVALIS_SIMULATOR), "--fleet", fleet, "--discovery-port", "0",
                                "--console-port", "0", "--quiet", "--log", log});
    ASSERT_TRUE(simulator.waitForReadyRead(5000));

    // B91B95 is the last three bytes of the fleet's MAC, 00:1A:2B:B9:1B:95, without the colons.
    const Outcome run = Orvalis({"send", "--listen", "127.0.0.1:" + QString::number(port), "--wait", "20", "--submac",
                                 "B91B95", "--sequence", sequences, "Teste"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("orvalis send: board connected from 127.0.0.1:"));
    const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out;
    EXPECT_THAT(lines[0].toStdString(), EndsWith(" B91B95;1S;1;"));
    EXPECT_THAT(lines[1].toStdString(), EndsWith(" B91B95;ES;00000000;10000000;"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The sequence holds only E;1S;L; so the B91B95; in the simulator's log shows that orvalis put
    // the submac in front.
    EXPECT_THAT(f.readAll().toStdString(), HasSubstr("tcp line B91B95;E;1S;L;"));

    simulator.terminate();
    simulator.waitForFinished(3000);
}

TEST(SendListen, NoBoardWithinTheWaitIsExitStatusOne) {
    const std::uint16_t port = FreePort();
    const Outcome run = Orvalis({"send", "--listen", QString::number(port), "--wait", "0.5", "B91B95;E;1S;L;"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("no board connected to port " + std::to_string(port) + " in time"));
    // The lower bound shows that 0.5 was taken as half a second and not cut to 0.
    EXPECT_GE(run.ms, 500);
    EXPECT_LT(run.ms, 5000) << "--wait bounds the wait";
    EXPECT_EQ(run.out, "");
}

TEST(SendListen, APortHeldOrOutOfRangeIsRefused) {
    orvalis::system::ListeningSocket holder;
    // holder stays in scope until the test ends, which keeps its port taken while orvalis tries to
    // listen on it.
    ASSERT_EQ(holder.Listen({orvalis::system::kAnyAddress, 0}), 0);
    orvalis::system::Endpoint held;
    holder.LocalEndpoint(held);
    const Outcome busy = Orvalis({"send", "--listen", QString::number(held.port), "--wait", "1", "x"});
    EXPECT_EQ(busy.status, 1);
    EXPECT_THAT(busy.err, HasSubstr("cannot listen on port " + std::to_string(held.port)));
    // A bad --listen value ends with 2, unlike the 1 for a port that is merely taken. 70000 is
    // above 65535, the highest port; the others are port 0, a name in place of an address, and an
    // empty text.
    for (const char* at : {"70000", "0", "placa:3000", ""}) {
        const Outcome bad = Orvalis({"send", "--listen", at, "x"});
        EXPECT_EQ(bad.status, 2) << at << ": " << bad.err;
    }
}

}  // namespace
