// OrvalisConfig's start-up, as its main() does it, up to the first showing.
#include <QApplication>

#include "discovery/Forms.h"
#include "StartupProbe.h"

int main(int argc, char** argv) {
    using namespace orvalis::config;
    QApplication app(argc, argv);
    SetUpApplication();
    Forms forms(ProgramState());
    orvalis::bench::ShownProbe probe(&forms.frmPrincipal);
    forms.frmPrincipal.show();
    return QApplication::exec();
}
