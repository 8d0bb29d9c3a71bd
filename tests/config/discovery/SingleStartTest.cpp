// One OrvalisConfig per user: the lock, its request file and a lock left by
// a process that is gone.

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "discovery/SingleStart.h"

namespace orvalis::config {
namespace {

TEST(SingleStart, ALaterStartAsksTheFirstToTheFrontAndTheLockGoesWithTheFirst) {
    QTemporaryDir folder;
    auto first = std::make_unique<SingleStart>(folder.path());
    ASSERT_TRUE(first->Claim());
    int fronted = 0;
    first->WatchRequests([&] { ++fronted; });

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        SingleStart later(folder.path());
        EXPECT_FALSE(later.Claim());
        ASSERT_TRUE(later.AskFirstToFront());
        EXPECT_TRUE(QTest::qWaitFor([&] { return fronted == start; }, 3000));
        EXPECT_FALSE(QFile::exists(later.RequestPath()));  // seen, and taken away
    }

    // Once the first has ended, the next start is a first one, and a request
    // nobody saw does not bring it anything.
    const QString request = first->RequestPath();
    first.reset();
    QFile stale(request);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleStart next(folder.path());
    EXPECT_TRUE(next.Claim());
    EXPECT_FALSE(QFile::exists(request));
}

TEST(SingleStart, ALockLeftByAProcessThatIsGoneIsTakenOver) {
    QTemporaryDir folder;
    const QString path = SingleStart(folder.path()).LockPath();
    // The lock file of a process id that no process has.
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999999\nOrvalisConfig\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleStart start(folder.path());
    EXPECT_TRUE(start.Claim());
}

TEST(SingleStart, AFolderWhereNoLockCanBeMadeLeavesTheStartAFirstOne) {
    SingleStart start("/proc/no/such/folder");
    EXPECT_TRUE(start.Claim());
}

}  // namespace
}  // namespace orvalis::config
