#pragma once
// Runs a built program (or the simulator) to its end and keeps what it
// printed: its exit status, standard output and standard error, and how long
// it took. A program still running at the limit is killed; its status is
// then -1 and its standard error "did not end".

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvalis::testsupport {

struct ProgramRun {
    int status = -1;  // the exit code; -1 when it crashed or did not end
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as it came
    qint64 ms = 0;
};

struct RunOptions {
    int limitMs = 30000;
    const QByteArray* input = nullptr;                              // standard input, closed after it; none when null
    std::optional<QProcessEnvironment> environment = std::nullopt;  // the test's own when not given
};

inline ProgramRun RunProgram(const QString& program, const QStringList& args, const RunOptions& options = {}) {
    QProcess process;
    if (options.environment) process.setProcessEnvironment(*options.environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (options.input) {
        process.write(*options.input);
        process.closeWriteChannel();
    }
    ProgramRun run;
    if (!process.waitForFinished(options.limitMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end");
        return run;
    }
    run.ms = clock.elapsed();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace orvalis::testsupport
