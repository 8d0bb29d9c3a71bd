#include "discovery/SingleStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include "system/NetworkScope.h"

namespace orvalis::config {

namespace {
// A watcher that misses a change (a network file system, an emulator) is
// backed by a look at the request this often.
constexpr int kPollMs = 1000;
}  // namespace

SingleStart::SingleStart(QString folder, QObject* parent) : QObject(parent) {
    const std::string scope = system::NetworkScopeId();
    base_ = QDir(folder).filePath(QStringLiteral("OrvalisConfig") +
                                  (scope.empty() ? QString() : "-" + QString::fromStdString(scope)));
    lock_ = std::make_unique<QLockFile>(LockPath());
    // Held for as long as the first start runs, however long: only a lock
    // whose process is gone is stale.
    lock_->setStaleLockTime(0);
}

SingleStart::~SingleStart() = default;

QString SingleStart::DefaultFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
}

bool SingleStart::Claim() {
    // A folder where no lock can be made leaves every start a first one.
    if (!lock_->tryLock(0)) return lock_->error() != QLockFile::LockFailedError;
    QFile::remove(RequestPath());  // left by a start the previous first never saw
    return true;
}

bool SingleStart::AskFirstToFront() {
    QFile request(RequestPath());
    if (!request.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    request.write(QByteArray::number(QCoreApplication::applicationPid()));
    return true;
}

void SingleStart::WatchRequests(std::function<void()> front) {
    front_ = std::move(front);
    watcher_ = new QFileSystemWatcher({QFileInfo(LockPath()).absolutePath()}, this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { TakeRequest(); });
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, [this] { TakeRequest(); });
    poll_->start(kPollMs);
}

void SingleStart::TakeRequest() {
    if (!QFile::exists(RequestPath())) return;
    QFile::remove(RequestPath());
    if (front_) front_();
}

}  // namespace orvalis::config
