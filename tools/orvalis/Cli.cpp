/*
 * Runs the orvalis command line: it picks a command from a table, parses its options, calls its
 * function and turns errors into exit statuses. Run looks up the first argument, RunCommand builds
 * a parser from that command's options, and the function gets both in a Context. The same table
 * produces the help texts, so a command's options and their help stay together. OneMac, Find and
 * FindOne are the steps shared by commands that work on known boards: a MAC address is read, then
 * requests are repeated until the board answers. Commands report trouble by throwing UsageError or
 * Failure, which Run alone turns into a message and a status.
 */
#include "orvalis/Cli.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <QCommandLineParser>

#include "orvalis/ApplyCommand.h"
#include "orvalis/CommandContext.h"
#include "orvalis/Discovery.h"
#include "orvalis/Output.h"
#include "orvalis/SendCommand.h"
#include "orvalis/Settings.h"
#include "orvalis/Values.h"

#ifndef ORVALIS_VERSION
// Has to be a string literal, because Run joins it to the text around it at compile time.
#define ORVALIS_VERSION "0"
#endif

namespace orvalis::cli {

using std::chrono::milliseconds;

// ------------------------------------------------------------- common steps

std::string OneMac(const Context& c) {
    const auto args = c.Positional();
    if (args.size() != 1)
        throw UsageError(std::string("expected one MAC address; see orvalis ") + c.command.name + " --help");
    return ParseMac("MAC", args[0]);
}

// Returns the boards of `macs` that answered, by MAC address; those missing from the map did not
// answer in time. The MAC addresses should be distinct: the map holds each once, so with a
// repeated one its size never reaches that of `macs` and the whole limit is waited out.
std::map<std::string, Answer> Find(Discovery& d, const std::vector<std::string>& macs, milliseconds limit) {
    std::map<std::string, Answer> found;
    d.Request();
    // The division rounds down: at one request a second, 2.5 s gives 2 repeats after the first
    // request, and a limit under 1 s gives none.
    const int repeats = static_cast<int>(limit / kRequestEvery);
    d.Collect(
        limit,
        [&](const Answer& a) {
            if (std::find(macs.begin(), macs.end(), a.record.MACAdd) == macs.end()) return false;
            // A later answer from the same board replaces the earlier one, so the newest record is
            // returned.
            found[a.record.MACAdd] = a;
            return found.size() == macs.size();
        },
        kRequestEvery, repeats);
    return found;
}

Answer FindOne(const Context& c, Discovery& d, const std::string& mac) {
    const auto found = Find(d, {mac}, c.Seconds("find", kFindTime));
    if (found.empty()) throw Failure("no board with MAC " + mac + " answered");
    // Only one MAC address was asked for, so the first entry is the only one.
    return found.begin()->second;
}

namespace {

// ------------------------------------------------------------------ commands

int Discover(Context& c) {
    if (!c.Positional().empty()) throw UsageError("discover takes no arguments");
    const milliseconds timeout = c.Seconds("timeout", kFindTime);
    const std::string format = c.Has("format") ? c.Value("format") : "table";
    if (format != "table" && format != "csv" && format != "json")
        Refuse("option --format", format, "a format (table, csv or json)");
    const int repeat = c.Has("repeat") ? ParseCount("option --repeat", c.Value("repeat")) : 1;
    Discovery d;
    // The adapter is chosen before Open, so that the discovery is already limited to it when it
    // opens.
    if (c.Has("adapter")) d.KeepToAdapter(c.Value("adapter"));
    d.Open();
    std::vector<Answer> answers;
    d.Request();
    d.Collect(
        timeout + (repeat - 1) * kRequestEvery,
        [&](const Answer& a) {
            answers.push_back(a);
            // How many boards there are is not known, so no answer ends the collecting and the
            // full time is used.
            return false;
        },
        kRequestEvery, repeat - 1);
    // Repeated requests bring several answers from one board; merging them before the output keeps
    // the rows and the count below to one per board.
    if (repeat > 1) answers = MergedByMac(answers);
    if (format == "json")
        WriteJson(c.out, answers);
    else if (format == "csv")
        WriteCsv(c.out, answers);
    else
        WriteTable(c.out, answers);
    c.Note(std::to_string(answers.size()) + (answers.size() == 1 ? " board answered" : " boards answered"));
    return answers.empty() ? kBoardFailed : kSuccess;
}

int Show(Context& c) {
    const std::string mac = OneMac(c);
    Discovery d;
    d.Open();
    WriteShow(c.out, FindOne(c, d, mac));
    return kSuccess;
}

// Sends an order to one board, built from the record the board has just reported and sent on the
// interface its answer came in on. Nothing is asked afterwards: success means that the board
// answered the discovery and the order went out, not that it was carried out.
int Order(Context& c, std::string_view command) {
    const std::string mac = OneMac(c);
    Discovery d;
    d.Open();
    const Answer board = FindOne(c, d, mac);
    d.Broadcast(config::AsBytes(BuildOrder(board.record, command)), config::InterfaceOf(board.origin));
    c.Note("sent " + std::string(command) + " to " + mac);
    return kSuccess;
}

int Restart(Context& c) { return Order(c, config::kCommandReset); }

int Factory(Context& c) {
    // Called for its check alone, so that a wrong MAC address is reported before a missing --yes.
    // Order reads the address again.
    OneMac(c);
    if (!c.Has("yes"))
        throw UsageError("this returns every setting of the board to its factory value; add --yes to do it");
    return Order(c, config::kCommandDefault);
}

// ------------------------------------------------------------------ the table

std::vector<Option> SetOptions() {
    std::vector<Option> options;
    // The options come from the same Settings() that ChangesFromOptions goes through, so a setting
    // added there is both accepted and applied by `set`.
    for (const SettingInfo& s : Settings()) options.push_back({s.name, s.valueName, s.description});
    // The defaults in these texts are written by hand, here and in the table below; the commands
    // take theirs from kFindTime and kVerifyTime, so a change to those has to be repeated in the
    // texts.
    options.push_back({"wait", "S", "wait up to S seconds for the board to show the new settings (default 10)"});
    options.push_back({"find", "S", "wait up to S seconds for the board to answer first (default 3)"});
    return options;
}

// The table is built on the first call and stays for the life of the program, which lets Run keep
// a pointer to an entry. Each entry holds name, synopsis, summary, description, options and
// function, in that order. An option whose value name is null is a flag; any other takes a value.
// Names have to stay under 10 characters, the width of the column ProgramHelp pads them to.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"discover",
         "discover [--timeout S] [--format table|csv|json] [--adapter NAME] [--repeat N]",
         "list the boards that answer",
         "Broadcasts the discovery request as OrvalisConfig does, on every adapter, and prints one row\n"
         "per reply received within S seconds: MAC, IP, mask, gateway, ports, mode, DHCP, firmware and\n"
         "the adapter it came in on. Exit status 1 when no board answered.",
         {{"timeout", "S", "collect replies for S seconds (default 3)"},
          {"format", "FORMAT",
           "table (aligned, for people), csv (as OrvalisConfig's list export) or json (an array of objects)"},
          {"repeat", "N", "send N requests 1 s apart and merge the replies by MAC address"},
          {"adapter", "NAME", "ask on adapter NAME alone and list the boards that answered there"}},
         &Discover},
        {"show",
         "show MAC",
         "print every field of one board",
         "Discovers and prints the record of the board with this MAC address as key: value lines.",
         {{"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Show},
        {"set",
         "set MAC [--ip A] [--mask M] [--gateway G] [--port P] [--mode server|client]\n"
         "           [--remote-ip A] [--remote-port P] [--dhcp on|off] [--timeout T] [--wait S]",
         "change a board's network settings",
         "Discovers the board, builds the write datagram exactly as OrvalisConfig's \"Enviar\" would after\n"
         "the operator had changed these fields (every other field goes out as the board reported it,\n"
         "through the dialog's rules), broadcasts it on the adapter the board answered on, and\n"
         "rediscovers until the board answers with the new settings. Every value is checked before\n"
         "anything is sent. Prints MAC, what changed and whether it was verified; exit status 1 when\n"
         "the board did not answer or did not take them.",
         SetOptions(), &Set},
        {"restart",
         "restart MAC",
         "order a board to restart",
         "Discovers the board and broadcasts the RESET order for it.",
         {{"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Restart},
        {"factory",
         "factory MAC --yes",
         "return a board to its factory settings",
         "Discovers the board and broadcasts the DEFAU order for it, which returns every setting to its\n"
         "factory value. Refuses without --yes.",
         {{"yes", nullptr, "confirm"}, {"find", "S", "wait up to S seconds for the board to answer (default 3)"}},
         &Factory},
        {"apply",
         "apply FILE.csv [--dry-run] [--wait S]",
         "set many boards from a CSV file",
         "Reads one row per board: a header row with the column mac and any of ip, mask, gateway, port,\n"
         "mode, remote-ip, remote-port, dhcp and timeout (values as for set; an empty cell keeps the\n"
         "board's value). Every row is checked before anything is sent. Applies and verifies each board\n"
         "as set does and prints MAC, what changed and verified yes/no; exit status 1 if any board\n"
         "failed. With --dry-run it discovers the boards, prints each write datagram as MAC and hex, and\n"
         "sends no write.",
         {{"dry-run", nullptr, "print the write datagrams as hex; send none"},
          {"wait", "S", "wait up to S seconds for the boards to show the new settings (default 10)"},
          {"find", "S", "wait up to S seconds for the boards to answer first (default 3)"}},
         &ApplyFile},
        {"send",
         "send HOST[:PORT] [--crlf|--no-crlf] [--wait S] LINE...\n"
         "       orvalis send HOST[:PORT] [--crlf|--no-crlf] [--wait S] [--submac PREFIX] --sequence FILE NAME",
         "send command lines to a board's console",
         "Opens one TCP connection to HOST (port 2051 unless given), sends each LINE followed by CR LF\n"
         "and, after each, waits for the board's answer; prints every line the board sends with the time\n"
         "it arrived (HH:MM:SS.mmm). Closes after S seconds of silence.\n"
         "With --sequence, plays the sequence NAME of FILE (the JSON file OrvalisManager exports):\n"
         "its lines (each after \"PREFIX;\" with --submac, as the console's SUB MAC field puts it),\n"
         "pauses and waits for an answer; exit status 1 when a wait timed out or the\n"
         "connection failed, 2 when FILE cannot be read or holds no sequence NAME.",
         {{"crlf", nullptr, "end each line with CR LF (the default)"},
          {"no-crlf", nullptr, "send each line as given"},
          {"wait", "S", "close after S seconds of silence (default 1)"},
          {"sequence", "FILE", "play the sequence NAME of the sequences file FILE"},
          {"submac", "PREFIX", "with --sequence: send PREFIX; before each line of the sequence"}},
         &Send},
    };
    return commands;
}

std::string OptionsHelp(const std::vector<Option>& options) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Option& o : options)
        rows.emplace_back(std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : ""), o.help);
    rows.emplace_back("-h, --help", "show this help");
    std::size_t width = 0;
    // The longest row sets the column. For `discover` that is `--format FORMAT` with 15
    // characters, so `-h, --help` with 10 is followed by 7 spaces and the longest by 2.
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string text = "Options:\n";
    for (const auto& r : rows) text += "  " + r.first + std::string(width - r.first.size() + 2, ' ') + r.second + "\n";
    return text;
}

std::string CommandHelp(const Command& command) {
    return std::string("Usage: orvalis ") + command.synopsis + "\n\n" + command.description + "\n\n" +
           OptionsHelp(command.options);
}

std::string ProgramHelp() {
    std::string text =
        "Usage: orvalis COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        "Finds Orvalis I/O boards on the local network and changes their network settings (UDP\n"
        "broadcast to port 49400, replies on port 49401, as OrvalisConfig does), and sends command\n"
        "lines to a board's TCP console. Data goes to standard output, messages to standard error.\n"
        "Exit status: 0 success, 1 a board failed or did not answer, 2 bad usage or input.\n\n"
        "Commands:\n";
    for (const Command& c : Commands())
        text += "  " + std::string(c.name) + std::string(10 - std::strlen(c.name), ' ') + c.summary + "\n";
    text +=
        "\nOptions:\n  -h, --help  show this help (orvalis COMMAND --help for a command's)\n"
        "  --version   show the version\n";
    return text;
}

int RunCommand(const Command& command, const QStringList& arguments, std::ostream& out, std::ostream& err) {
    QCommandLineParser parser;
    // Without this mode Qt would read `-wait` as the short options w, a, i and t; with it, one
    // dash works like two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const Option& o : command.options) {
        if (o.valueName)
            parser.addOption(
                QCommandLineOption(QString::fromLatin1(o.name), QString(), QString::fromLatin1(o.valueName)));
        else
            parser.addOption(QCommandLineOption(QString::fromLatin1(o.name)));
    }
    // parse() only reports an error, where process() would print it and end the program itself.
    // This way the error takes the same route through Run as all others. As parsing comes before
    // the check for help, an unknown option is refused even beside --help.
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText().toStdString() + " See orvalis " + command.name + " --help.");
    if (parser.isSet(QStringLiteral("help"))) {
        out << CommandHelp(command);
        return kSuccess;
    }
    // The context lives on this stack frame, so a command must not keep a reference to it after
    // returning.
    Context context{command, parser, out, err};
    return command.run(context);
}

}  // namespace

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    const std::string first = arguments.size() > 1 ? arguments[1].toStdString() : "";
    const Command* command = nullptr;
    // Looked up outside the try block so that the handlers can put the command's name in front of
    // the message.
    for (const Command& c : Commands())
        if (first == c.name) command = &c;
    try {
        // Only the first argument is looked at here. In `orvalis set --help` it is `set`, and
        // RunCommand prints that command's help.
        if (first == "-h" || first == "--help") {
            out << ProgramHelp();
            return kSuccess;
        }
        if (first == "--version") {
            out << "orvalis " ORVALIS_VERSION "\n";
            return kSuccess;
        }
        if (first.empty()) throw UsageError("no command given; see orvalis --help");
        if (!command) throw UsageError("unknown command '" + first + "'; see orvalis --help");
        // From `orvalis show MAC` this leaves `show MAC`; the parser skips the first item as the
        // program's name, and MAC becomes the first positional argument.
        QStringList rest = arguments.mid(1);  // the command's name stands for the program
        return RunCommand(*command, rest, out, err);
    } catch (const UsageError& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBadUsage;
    } catch (const Failure& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBoardFailed;
    } catch (const std::exception& e) {
        err << "orvalis" << (command ? std::string(" ") + command->name : "") << ": " << e.what() << '\n';
        return kBoardFailed;
    }
}

}  // namespace orvalis::cli
