#pragma once
// The completion scripts of bash, zsh and fish, made from the command table
// (Commands(), CommonOptions()): a command or option added to the table is
// offered by every shell. The build writes them with `orvalis --completions
// SHELL`, a hidden option.

#include <string>

namespace orvalis::cli {

// The script for "bash", "zsh" or "fish"; throws UsageError for another.
std::string CompletionScript(const std::string& shell);

}  // namespace orvalis::cli
