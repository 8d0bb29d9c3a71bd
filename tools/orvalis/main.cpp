// orvalis: the command line of the configuration tools, for scripts and fleets.
#include <iostream>

#include <QCoreApplication>

#include "orvalis/Cli.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = orvalis::cli::Run(app.arguments(), std::cout, std::cerr);
    std::cout.flush();
    return status;
}
