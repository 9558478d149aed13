#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace melvo::test {

// Where the application's files go under an install prefix, as the
// freedesktop specifications look for them.
inline constexpr const char* kAppId = "io.github.qorvath.Melvo";

// Installs the build with `cmake --install` under `prefix`, staged below
// `destdir` when that is not empty (as a package build does). The install
// only copies, so it may run while the build is in use. Killed after
// five minutes: the program is large and a loaded machine copies slowly.
ProcessResult install_build(const std::filesystem::path& prefix, const std::filesystem::path& destdir = {});

// Every regular file below `root`, relative to it, sorted.
std::vector<std::string> files_below(const std::filesystem::path& root);

// The value of `key` in a desktop entry's main group; empty when absent.
std::string desktop_entry_value(const std::string& entry, const std::string& key);

}  // namespace melvo::test
