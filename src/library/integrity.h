#pragma once

#include <filesystem>
#include <string>

#include "util/status.h"

namespace melvo::library {

// SQLite's quick consistency check of a library file, reporting at most one
// problem: "ok" or the first problem's description. The file is opened
// read-only and never created or written.
Result<std::string> quick_check(const std::filesystem::path& file);

}  // namespace melvo::library
