#include "orvalis/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "orvalis/Cli.h"
#include "orvalis/Values.h"
#include "system/BrokenPipe.h"

namespace orvalis::cli {

namespace {

std::string ReadAll(std::istream& in, const std::string& name) {
    std::string text;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxInputBytes)
            throw UsageError(name + ": more than " + std::to_string(kMaxInputBytes >> 20) + " MiB; refused");
    }
    if (in.bad()) throw UsageError("cannot read " + name + ": " + std::strerror(errno));
    return text;
}

}  // namespace

std::string ReadInput(const std::string& path) {
    if (path == "-") return ReadAll(std::cin, "standard input");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    return ReadAll(file, path);
}

int RunOnStandardStreams(const QStringList& arguments) {
    system::ReportBrokenPipes();
    int status = Run(arguments, std::cout, std::cerr);
    errno = 0;
    std::cout.flush();
    if (std::cout) return status;
    const int error = errno;
    std::cerr << "orvalis: cannot write to standard output" << (error ? std::string(": ") + std::strerror(error) : "")
              << '\n';
    return status == kSuccess ? kBoardFailed : status;
}

}  // namespace orvalis::cli
