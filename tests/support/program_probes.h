#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <QStringList>

#include "support/process.h"

namespace melvo::test {

// Looks at a running program from outside, as a user's other tools would.
// (Link melvo_library: the database reader is the project's own.)

// The first column of the first row of `sql` in a database file the program
// also has open, read-only; empty when there is no such file or row.
std::string query_text(const std::filesystem::path& file, const std::string& sql);

// `playerctl -p melvo <args>` on the current session bus: its output
// without the line end, empty when it failed (no player yet).
std::string playerctl(const QStringList& args);

}  // namespace melvo::test
