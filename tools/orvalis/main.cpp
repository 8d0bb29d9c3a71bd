// orvalis: the command line of the configuration tools, for scripts and fleets.
#include <iostream>

#include <QCoreApplication>

#include "orvalis/Cli.h"
#include "orvalis/ConsoleOutput.h"
#include "system/Console.h"

namespace {

// Standard output or error as the command line writes it: UTF-16 into
// Windows' console, the bytes through `stream` otherwise.
orvalis::cli::ConsoleOutput Standard(std::ostream& stream, orvalis::system::StandardStream which) {
    std::function<bool(std::u16string_view)> console;
    if (orvalis::system::IsUtf16Console(which))
        console = [which](std::u16string_view text) { return orvalis::system::WriteUtf16Console(which, text); };
    return orvalis::cli::ConsoleOutput(stream.rdbuf(), std::move(console));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto outBuffer = Standard(std::cout, orvalis::system::StandardStream::Output);
    auto errBuffer = Standard(std::cerr, orvalis::system::StandardStream::Error);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    const int status = orvalis::cli::Run(app.arguments(), out, err);
    out.flush();
    err.flush();
    std::cout.flush();
    return status;
}
