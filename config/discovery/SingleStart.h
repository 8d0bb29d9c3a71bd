#pragma once
// One OrvalisConfig per user (and network): a later start finds the lock the
// first holds, leaves a request beside it and ends; the first sees the
// request and comes to the front.
//
// Two files in a folder of the user's own: "<name>.lock" (QLockFile: it
// holds the first's process id, so a lock left by a program that died is
// taken over) and "<name>.front" (the request, removed by the first when it
// has seen it). No socket is involved, so a second start sends and binds
// nothing.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QLockFile;
class QTimer;

namespace orvalis::config {

class SingleStart : public QObject {
    Q_OBJECT
public:
    // folder: where the two files live; DefaultFolder() in the program.
    explicit SingleStart(QString folder = DefaultFolder(), QObject* parent = nullptr);
    ~SingleStart() override;

    // The user's runtime folder (the temporary folder on Windows).
    static QString DefaultFolder();

    // False when another start holds the lock; true when this one took it,
    // or when no lock can be made there at all.
    bool Claim();
    // A later start: asks the first to come to the front. False when the
    // request could not be written.
    bool AskFirstToFront();
    // The first start: front runs on the UI thread for each request.
    void WatchRequests(std::function<void()> front);

    QString LockPath() const { return base_ + ".lock"; }
    QString RequestPath() const { return base_ + ".front"; }

private:
    void TakeRequest();

    QString base_;
    std::unique_ptr<QLockFile> lock_;
    std::function<void()> front_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace orvalis::config
