#pragma once
// The files the command line opens, named by UTF-8 text (its arguments are
// UTF-8): on Windows through the wide path, so that C:\Users\João\frota.csv
// opens; elsewhere the bytes as given.

#include <filesystem>
#include <string>

namespace orvalis::cli {

std::filesystem::path FilePath(const std::string& utf8);

}  // namespace orvalis::cli
