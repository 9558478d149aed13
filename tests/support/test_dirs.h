#pragma once

#include <filesystem>
#include <string>

namespace melvo::test {

// The private directories of the running test. Before every test case the
// harness makes a fresh temporary root and points HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR (mode 0700) into it, so
// no test sees the user's files or another test's leftovers.
struct TestDirs {
  std::filesystem::path root;
  std::filesystem::path home;
  std::filesystem::path config_home;  // XDG_CONFIG_HOME
  std::filesystem::path runtime;      // XDG_RUNTIME_DIR
  std::filesystem::path work;         // free space for the test's own files
};

const TestDirs& dirs();

// Sets up a fresh set of directories and the environment for them.
void enter_fresh_dirs();
// Removes the current set (kept when MELVO_KEEP_TEST_DIRS is set).
void leave_dirs();

// Environment helpers that keep test code short.
void set_env(const char* name, const std::string& value);
void unset_env(const char* name);

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Where the build put its binaries (the directory holding `melvo`).
std::filesystem::path build_dir();

}  // namespace melvo::test
