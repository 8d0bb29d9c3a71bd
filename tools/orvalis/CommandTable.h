#pragma once
// The orvalis command line: parsing, help, and the commands discover, show,
// set, restart, factory, apply and send. Data goes to `out`, messages and
// progress to `err`; the result is the exit status (0 success, 1 a board
// failed or did not answer, 2 bad usage or input).

#include <ostream>
#include <vector>

#include <QStringList>

namespace orvalis::cli {

struct Command;
struct Option;

// The commands in the order of the help; the parser, the help and the
// shells' completions are made from them.
const std::vector<Command>& Commands();
// The options of every command.
const std::vector<Option>& CommonOptions();

// arguments[0] is the program. Needs a QCoreApplication (the listener hands
// datagrams to its thread).
int Run(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace orvalis::cli
