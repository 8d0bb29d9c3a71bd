// orvalis: the command line of the configuration tools, for scripts and fleets.
#include <QCoreApplication>

#include "orvalis/Files.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return orvalis::cli::RunOnStandardStreams(app.arguments());
}
