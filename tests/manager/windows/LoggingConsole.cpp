// The console window as a process of its own, for the test that kills it in
// the middle of a flood: its file log started as "--log FILE" starts it, then
// connected to 127.0.0.1:PORT. Every 5 ms it prints on stdout how many
// received bytes the log view has shown ("shown N"), flushed at once, so that
// the test knows what was on screen before the kill.
//   manager_logging_console FILE PORT
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "platform/LogBlocks.h"
#include "system/Memory.h"
#include "app/Questions.h"
#include "windows/LogView.h"
#include "windows/untPrincipal.h"

using namespace orvalis::manager;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    orvalis::system::ReturnLargeBuffersToTheSystem();
    UseLargePagesForTheLog();
    QApplication app(argc, argv);
    orvalis::app::SetResponder([](const orvalis::app::Question& q) {
        std::printf("box %s\n", q.text.toUtf8().constData());
        std::fflush(stdout);
        return orvalis::app::Answer{};
    });
    TForm1 form;
    form.StartFileLog(QString::fromLocal8Bit(argv[1]));
    form.show();
    form.findChild<QLineEdit*>("medt1")->setText("127.0.0.1");
    form.findChild<QLineEdit*>("medt2")->setText(QString::fromLatin1(argv[2]));
    form.findChild<QPushButton*>("btn1")->click();

    auto* view = form.findChild<LogView*>("mmo1");
    std::size_t counted = 0, shown = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const TrafficLog& log = form.Log();
        for (; counted < view->EntriesShown() && counted < log.EntryCount(); ++counted)
            if (log.EntryStart(counted, 6) == "[Rxd] ") shown += log.EntryLength(counted) - 6;
        std::printf("shown %zu\n", shown);
        std::fflush(stdout);
    });
    tick.start(5);
    return app.exec();
}
