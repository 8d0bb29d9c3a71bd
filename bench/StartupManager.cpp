// OrvalisManager's start-up, as its main() does it, up to the first showing.
#include <QApplication>

#include "StartupProbe.h"
#include "platform/LogBlocks.h"
#include "system/Memory.h"
#include "windows/StartUp.h"
#include "windows/untPrincipal.h"

int main(int argc, char** argv) {
    orvalis::system::ReturnLargeBuffersToTheSystem();
    orvalis::manager::UseLargePagesForTheLog();  // as the program does
    QApplication app(argc, argv);
    orvalis::manager::SetUpApplication();
    orvalis::manager::TForm1 form;
    orvalis::bench::ShownProbe probe(&form);
    form.show();
    return QApplication::exec();
}
