#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/test_dirs.h"

namespace melvo::settings::testing_support {

inline std::filesystem::path config() { return test::dirs().config_home / "melvo"; }
inline std::filesystem::path prefs_path() { return config() / "preferences.conf"; }
inline std::filesystem::path staged_path() { return config() / "preferences.next.conf"; }
inline std::string error_log() { return test::read_file(config() / "errors.log"); }

inline int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
  return n;
}

// Makes preferences.conf a link to a named pipe in the test's folder, which
// takes writes and keeps nothing; returns the pipe.
inline std::filesystem::path link_prefs_to_pipe() {
  const std::filesystem::path pipe = test::dirs().work / "pipe";
  ::mkfifo(pipe.c_str(), 0600);
  std::filesystem::create_directories(config());
  std::filesystem::create_symlink(pipe, prefs_path());
  return pipe;
}

// Makes every file write past 100 bytes fail with EFBIG while it lives.
// Tests run as root, so permissions cannot make a directory unwritable;
// the file size limit can, and reading stays possible.
class WritesFail {
 public:
  WritesFail() {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~WritesFail() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace melvo::settings::testing_support
