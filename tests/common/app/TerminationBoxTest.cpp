// A request to end the process while a box is up: the box closes, the window
// closes, and the program ends as it would without the box, whether the box
// held the start (before the main loop ran) or came up in the loop.
//
// The request is remembered for the rest of the process, so each case needs
// a process of its own, as CTest runs them.

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>

#include <signal.h>

#include "app/ErrorBox.h"
#include "CountingWindow.h"
#include "app/Termination.h"

namespace orvalis::app {
namespace {

using testsupport::CountingWindow;

// Raises SIGTERM once a box is up, from the loop that waits for the box.
class SignalWhenABoxIsUp {
public:
    SignalWhenABoxIsUp() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr) return;
            poll_.stop();
            clock_.start();
            raised_ = ::raise(SIGTERM) == 0;
        });
        poll_.start(10);
    }
    bool Raised() const { return raised_; }
    qint64 SinceRaised() const { return clock_.elapsed(); }

private:
    QTimer poll_;
    QElapsedTimer clock_;
    bool raised_ = false;
};

// Should a loop wait for what it must not, it is ended after a while with
// a status of its own, and the box is closed, so that the case fails.
constexpr int kStuck = 77;
void EndWhatHangs(QObject* context) {
    QTimer::singleShot(5000, context, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
        QCoreApplication::exit(kStuck);
    });
}

TEST(TerminationDuringABox, AtStartTheBoxClosesAndTheProgramEndsWithoutItsLoop) {
    if (TerminationRequested()) GTEST_SKIP() << "a request came earlier in this process";
    CountingWindow window;
    window.show();
    CloseOnTerminationRequest(&window);
    EndWhatHangs(&window);
    const SignalWhenABoxIsUp signal;

    // The box of a bad start-up option, shown before the main loop runs.
    ShowErrorBox(&window, QStringLiteral("Programa"), "'abc' is not a valid integer value");
    ASSERT_TRUE(signal.Raised()) << "no box came up";
    EXPECT_LT(signal.SinceRaised(), 1000);
    EXPECT_TRUE(TerminationRequested());
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A second start-up box is not shown at all, and the loop is not entered.
    QElapsedTimer clock;
    clock.start();
    ShowErrorBox(&window, QStringLiteral("Programa"), "Could not open the log");
    EXPECT_EQ(ExecUnlessTerminated(&window), 0);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(window.isVisible());
}

TEST(TerminationDuringABox, InTheLoopTheBoxClosesAndTheLoopEndsWithTheWindow) {
    if (TerminationRequested()) GTEST_SKIP() << "a request came earlier in this process";
    QApplication::setQuitOnLastWindowClosed(true);
    CountingWindow window;
    window.show();
    CloseOnTerminationRequest(&window);
    EndWhatHangs(&window);
    const SignalWhenABoxIsUp signal;
    bool boxReturned = false;
    QTimer::singleShot(0, &window, [&] {
        ShowErrorBox(&window, QStringLiteral("Programa"), "Asynchronous socket error 10061");
        boxReturned = true;
    });

    EXPECT_EQ(ExecUnlessTerminated(&window), 0);
    ASSERT_TRUE(signal.Raised()) << "no box came up";
    EXPECT_LT(signal.SinceRaised(), 1000);
    EXPECT_TRUE(boxReturned);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orvalis::app
