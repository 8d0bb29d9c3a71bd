/*
 * Writes a shell script as text from the command table; the completing itself happens later, when
 * a shell runs that script. CompletionScript picks one of three generators, which walk the same
 * Commands() and OptionsOf() lists and sort each option's value in the same order: Choices()
 * first, then the WordList, File and Adapter kinds, and last a free value. A new kind of value
 * therefore needs a branch in Bash(), ZshOption() and Fish() alike. For zsh and fish, Quoted() is
 * the last step on help text, after any escaping that the completion syntax itself needs.
 */
#include "orvalis/Completions.h"

#include <sstream>
#include <vector>

#include "orvalis/CommandContext.h"
#include "orvalis/CommandTable.h"

namespace orvalis::cli {
namespace {

// Runs at each completion of a board, not when the script is made. `tail -n +2` drops the CSV
// header row and `cut` keeps the first column, so the script relies on that column being the MAC
// address.
const char* const kMacsCommand =
    "orvalis discover --wait 0.5 --format csv --quiet 2>/dev/null | tail -n +2 | cut -d, -f1";

// Works on a copy, so the table stays as it is; the command's own options come first, the common
// ones after them.
std::vector<Option> OptionsOf(const Command& command) {
    std::vector<Option> options = command.options;
    options.insert(options.end(), CommonOptions().begin(), CommonOptions().end());
    return options;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // Empty parts are dropped, so doubled or trailing separators do no harm: "a  b " split at
    // spaces gives a and b.
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The words an option's value is one of; none when it is free.
std::vector<std::string> Choices(const Option& o) {
    if (o.value == ValueKind::Words && o.words) return Split(o.words, ' ');
    // A free value still has choices when its displayed name spells them out: a valueName of
    // "on|off" gives on and off.
    if (o.value == ValueKind::Free && o.valueName && std::string(o.valueName).find('|') != std::string::npos)
        return Split(o.valueName, '|');
    // Empty also for a WordList, File or Adapter value; the callers take that as the sign to test
    // those kinds themselves.
    return {};
}

std::string Joined(const std::vector<std::string>& words, const char* between = " ") {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : between) + w;
    return text;
}

// Inside a shell's single quotes: ' as '\'' (bash, zsh) or \' (fish).
std::string Quoted(const std::string& text, bool fish = false) {
    std::string out = "'";
    for (char ch : text) {
        // bash and zsh have no escape inside single quotes, so the quote is closed, an escaped one
        // added and the quote reopened: it's becomes 'it'\''s'. In fish a backslash does escape
        // there, giving 'it\'s', and so a backslash of the text has to be doubled too.
        if (ch == '\'')
            out += fish ? "\\'" : "'\\''";
        else if (fish && ch == '\\')
            out += "\\\\";
        else
            out += ch;
    }
    return out + "'";
}

std::string CommandNames() {
    std::vector<std::string> names;
    for (const Command& c : Commands()) names.push_back(c.name);
    return Joined(names);
}

// ------------------------------------------------------------------ bash

std::string Bash() {
    std::ostringstream s;
    // The script takes cur (the word being typed) and prev (the one before it). Keeping colons
    // inside cur needs the counterpart at the end, __ltrim_colon_completions, which cuts from the
    // replies the part of the address that bash regards as earlier words.
    s << "# bash completion of orvalis, made from its command table by `orvalis --completions bash`:\n"
         "# its commands, each command's options and their values, and, where a command wants\n"
         "# a board, the MAC addresses of the boards that answer a short discovery.\n\n"
         "_orvalis_macs() {\n    "
      << kMacsCommand
      << "\n}\n\n"
         "_orvalis() {\n"
         "    local cur prev\n"
         "    # A MAC address holds colons, which bash splits words at.\n"
         "    if declare -F _get_comp_words_by_ref >/dev/null; then\n"
         "        _get_comp_words_by_ref -n : cur prev\n"
         "    else\n"
         "        cur=${COMP_WORDS[COMP_CWORD]}\n"
         "        prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "    fi\n"
         "    COMPREPLY=()\n"
         "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
         "        COMPREPLY=($(compgen -W \""
      << CommandNames()
      << " --help --version\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    local options operand\n"
         "    case ${COMP_WORDS[1]} in\n";
    // Writes one arm per command, holding an inner case on $prev. Its arms all return, so a script
    // that gets past the inner esac is completing an option name or an operand, not a value.
    for (const Command& c : Commands()) {
        s << "    " << c.name << ")\n        case $prev in\n";
        std::vector<std::string> free, names;
        for (const Option& o : OptionsOf(c)) {
            // Just the long name is offered; the short name and the alias are still recognised in
            // front of a value, through `spelled`.
            names.push_back(std::string("--") + o.name);
            // An option without a valueName is a plain switch: the word after it is completed as
            // if the switch were not there.
            if (!o.valueName) continue;
            std::vector<std::string> spelled;
            if (o.shortName) spelled.push_back(std::string("-") + o.shortName);
            spelled.push_back(std::string("--") + o.name);
            if (o.alias) spelled.push_back(std::string("--") + o.alias);
            // The spellings become one case pattern: short name f and long name format give "-f |
            // --format".
            const std::string pattern = Joined(spelled, " | ");
            const std::vector<std::string> choices = Choices(o);
            // For a word list with cur "a,b,c", ${cur##*,} is "c", which the words are matched
            // against, and the -P prefix is "a,b,", so a match "cd" is offered as "a,b,cd". The
            // adapters are listed by the script as it runs, not here.
            if (!choices.empty())
                s << "        " << pattern << ") COMPREPLY=($(compgen -W \"" << Joined(choices)
                  << "\" -- \"$cur\")); return ;;\n";
            else if (o.value == ValueKind::WordList)
                // Each word after the last comma, the list so far kept in front.
                s << "        " << pattern << ") COMPREPLY=($(compgen -P \"${cur%\"${cur##*,}\"}\" -W \""
                  << Joined(Split(o.words, ' ')) << "\" -- \"${cur##*,}\")); return ;;\n";
            else if (o.value == ValueKind::File)
                s << "        " << pattern << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
            else if (o.value == ValueKind::Adapter)
                s << "        " << pattern
                  << ") COMPREPLY=($(compgen -W \"$(ls /sys/class/net 2>/dev/null)\" -- \"$cur\")); return ;;\n";
            else
                free.insert(free.end(), spelled.begin(), spelled.end());
        }
        // Free values share one arm that returns with COMPREPLY empty, so no operand is offered in
        // their place. Without the test, a command that has no such option would get an arm with
        // an empty pattern, a syntax error in bash.
        if (!free.empty()) s << "        " << Joined(free, " | ") << ") return ;;\n";
        // Operand::HostThenLines falls under "none", which matches no arm of the closing `case
        // $operand`, so bash offers nothing for it.
        const char* operand = c.operand == Operand::Mac ? "mac" : c.operand == Operand::File ? "file" : "none";
        s << "        esac\n        options=\"" << Joined(names) << "\" operand=" << operand << "\n        ;;\n";
    }
    // Reached with `options` and `operand` set by the command's arm; an unknown command returns
    // before they are read.
    s << "    *) return ;;\n"
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    case $operand in\n"
         "    mac)\n"
         "        COMPREPLY=($(compgen -W \"$(_orvalis_macs)\" -- \"$cur\"))\n"
         "        declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions \"$cur\"\n"
         "        ;;\n"
         "    file) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
         "    esac\n"
         "}\n"
         "complete -F _orvalis orvalis\n";
    return s.str();
}

// ------------------------------------------------------------------- zsh

// An option's description inside _arguments' brackets.
std::string ZshDescription(const std::string& help) {
    std::string out;
    for (char ch : help) {
        // In an _arguments specification brackets enclose the description and colons divide the
        // fields, so "a:b [c]" has to become "a\:b \[c\]". Quoted() leaves these backslashes alone
        // in its zsh form.
        if (ch == '[' || ch == ']' || ch == '\\' || ch == ':') out += '\\';
        out += ch;
    }
    return out;
}

// Builds one specification, name[description]:valueName:action. A switch has no part after the
// bracket. A free value keeps an empty action, so zsh knows that a value follows but has nothing
// to offer for it.
std::string ZshOption(const Option& o) {
    std::string value;
    if (o.valueName) {
        const std::vector<std::string> choices = Choices(o);
        std::string action;
        if (!choices.empty())
            action = "(" + Joined(choices) + ")";
        else if (o.value == ValueKind::WordList)
            action = "_values -s , " + std::string(o.valueName) + " " + Joined(Split(o.words, ' '));
        else if (o.value == ValueKind::File)
            action = "_files";
        else if (o.value == ValueKind::Adapter)
            action = "_net_interfaces";
        value = ":" + std::string(o.valueName) + ":" + action;
    }
    const std::string described = Quoted("[" + ZshDescription(o.help) + "]" + value);
    const std::string name = std::string("--") + o.name;
    // `described` starts with its own opening quote; substr(1) drops it so that the name and the
    // description share one quoted word, '--name[help]'.
    if (!o.shortName) return "'" + name + described.substr(1);
    const std::string shortName = std::string("-") + o.shortName;
    // Gives '(-f --format)'{-f,--format}'[help]'. The braces must stay outside the quotes: zsh
    // expands them into two specifications, and the list in parentheses stops offering one
    // spelling once the other is on the line.
    return Quoted("(" + shortName + " " + name + ")") + "{" + shortName + "," + name + "}" + described;
}

std::string Zsh() {
    std::ostringstream s;
    s << "#compdef orvalis\n"
         "# zsh completion of orvalis, made from its command table by `orvalis --completions zsh`:\n"
         "# its commands, each command's options and their values, and, where a command wants\n"
         "# a board, the MAC addresses of the boards that answer a short discovery.\n\n"
         "_orvalis_macs() {\n"
         "    local -a macs expl\n"
         "    macs=(${(f)\"$("
      << kMacsCommand
      << ")\"})\n"
         "    # compadd, not _describe: _describe would read a MAC address's first colon as the\n"
         "    # start of a description.\n"
         "    _wanted macs expl 'MAC address' compadd -a macs\n"
         "}\n\n"
         "_orvalis() {\n"
         "    local -a commands\n"
         "    commands=(\n";
    // _describe splits each entry at its first unescaped colon, so a command name must not hold
    // one.
    for (const Command& c : Commands()) s << "        " << Quoted(std::string(c.name) + ":" + c.summary) << "\n";
    // `shift words` and the decrement of CURRENT belong together: they make the command word
    // number 1, so that _arguments counts '1:' operands from the word after it.
    s << "    )\n"
         "    if (( CURRENT == 2 )); then\n"
         "        _describe -t commands command commands\n"
         "        [[ $PREFIX == -* ]] && compadd -- --help --version\n"
         "        return\n"
         "    fi\n"
         "    shift words\n"
         "    (( CURRENT-- ))\n"
         "    case $words[1] in\n";
    for (const Command& c : Commands()) {
        s << "    " << c.name << ")\n        _arguments";
        for (const Option& o : OptionsOf(c)) s << " \\\n            " << ZshOption(o);
        if (c.operand == Operand::Mac) s << " \\\n            '1:MAC address:_orvalis_macs'";
        if (c.operand == Operand::File) s << " \\\n            '1:file:_files'";
        // The first operand is a host; '*' covers all later ones, whose action of a single space
        // shows the message "line" and offers no matches.
        if (c.operand == Operand::HostThenLines) s << " \\\n            '1:host:_hosts' '*:line: '";
        s << "\n        ;;\n";
    }
    // zsh loads a #compdef file as the body of the function on first use, so the file must also
    // call the function it has just defined.
    s << "    esac\n"
         "}\n\n"
         "_orvalis \"$@\"\n";
    return s.str();
}

// ------------------------------------------------------------------ fish

std::string Fish() {
    std::ostringstream s;
    // The bare `-f` turns file names off for the whole command; options and operands that want
    // files turn them on again with -F.
    s << "# fish completion of orvalis, made from its command table by `orvalis --completions fish`:\n"
         "# its commands, each command's options and their values, and, where a command wants\n"
         "# a board, the MAC addresses of the boards that answer a short discovery.\n\n"
         "function __orvalis_macs\n    "
      << kMacsCommand
      << "\nend\n\n"
         "set -l commands "
      << CommandNames()
      << "\n"
         "complete -c orvalis -f\n";
    // $commands stands in double quotes, so fish puts the names in while it reads the script. The
    // condition must hold them by then, as `commands` is a local variable.
    const std::string top = "complete -c orvalis -n \"not __fish_seen_subcommand_from $commands\"";
    for (const Command& c : Commands()) s << top << " -a " << c.name << " -d " << Quoted(c.summary, true) << "\n";
    s << top << " -l help -d 'show the help'\n" << top << " -l version -d 'show the version'\n";
    for (const Command& c : Commands()) {
        const std::string in = std::string("complete -c orvalis -n \"__fish_seen_subcommand_from ") + c.name + "\"";
        s << "\n";
        for (const Option& o : OptionsOf(c)) {
            s << in;
            if (o.shortName) s << " -s " << o.shortName;
            s << " -l " << o.name;
            if (o.valueName) {
                const std::vector<std::string> choices = Choices(o);
                // -x demands a value and bars file names. For a word list, a current token "a,b"
                // is cut to "a,", and fish joins that with each word in the braces: {b,c} gives
                // "a,b" and "a,c". The outer quotes delay this until completion time.
                if (!choices.empty())
                    s << " -x -a " << Quoted(Joined(choices), true);
                else if (o.value == ValueKind::WordList)
                    // fish offers whole tokens: the list so far, then each word.
                    s << " -x -a "
                      << Quoted("(string replace -r '[^,]*$' '' -- (commandline -ct)){" +
                                    Joined(Split(o.words, ' '), ",") + "}",
                                true);
                else if (o.value == ValueKind::File)
                    s << " -r -F";
                else if (o.value == ValueKind::Adapter)
                    s << " -x -a '(__fish_print_interfaces)'";
                else
                    s << " -x";
            }
            s << " -d " << Quoted(o.help, true) << "\n";
        }
        if (c.operand == Operand::Mac) s << in << " -a '(__orvalis_macs)'\n";
        if (c.operand == Operand::File) s << in << " -F\n";
        if (c.operand == Operand::HostThenLines) s << in << " -a '(__fish_print_hostnames)'\n";
    }
    return s.str();
}

}  // namespace

// The match is exact and case-sensitive, so "Bash" or an empty name throws.
std::string CompletionScript(const std::string& shell) {
    if (shell == "bash") return Bash();
    if (shell == "zsh") return Zsh();
    if (shell == "fish") return Fish();
    throw UsageError("--completions takes bash, zsh or fish, not '" + shell + "'");
}

}  // namespace orvalis::cli
