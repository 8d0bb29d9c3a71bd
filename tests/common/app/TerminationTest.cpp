// The termination bridge: a request to end the process, as the system sends
// it, closes the window once, as its close box would.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

#include <signal.h>

#include "CountingWindow.h"
#include "app/Termination.h"
#include "system/TerminationRequests.h"
#include "system/Wait.h"

namespace orvalis::app {
namespace {

using testsupport::CountingWindow;

TEST(TerminationBridge, ASignalClosesTheWindowOnceAsItsCloseBoxWould) {
    CountingWindow window;
    window.show();
    CloseOnTerminationRequest(&window);
    for (const int signal : {SIGTERM, SIGINT}) {
        window.show();
        const int before = window.closes;
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.closes > before; }, 5000)) << "signal " << signal;
        EXPECT_FALSE(window.isVisible());
        // The request is taken back: the window is not closed again for it.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.closes, before + 1);
        EXPECT_EQ(system::WaitReadable(system::WatchTerminationRequests(), std::chrono::milliseconds(0)),
                  system::Readiness::TimedOut);
    }
}

}  // namespace
}  // namespace orvalis::app
