#pragma once
// The orvalis program run as a process by the end-to-end tests: its exit
// status, both streams and how long it took. What it keeps per user (the
// address book) goes to a folder of the test program's run, never into the
// user's own.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvalis::testsupport {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
    QByteArray outBytes;
    qint64 ms = 0;
};

// The folder the runs keep their per-user files in.
inline QString UserConfigFolder() {
    static const QTemporaryDir folder;
    return folder.path();
}

inline Outcome Orvalis(const QStringList& args, int limitMs = 30000, const QByteArray* input = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), UserConfigFolder());
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ORVALIS_PROGRAM), args);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    Outcome run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not end";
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
