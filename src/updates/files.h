#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/status.h"

// File steps the update code shares: private files made under a fresh name
// and names given without replacing anything, so that two processes, or a
// file someone else put there, never lose or mix up their bytes.
namespace melvo::updates {

// A file descriptor that closes itself.
class OpenFile {
 public:
  explicit OpenFile(int fd = -1) : fd_(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who closes it.
  int release();

 private:
  int fd_;
};

// A file of the caller's alone (0600, made exclusively) named `prefix`, six
// random letters or digits, then `suffix`, in `folder`. Another name is
// tried while the name is taken, up to 65,536 times.
struct PrivateFile {
  std::filesystem::path path;
  int fd = -1;  // the caller closes it
};
Result<PrivateFile> create_private_file(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view suffix);

// Gives `from` the name `to` only when nothing is called `to` yet.
Status rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace melvo::updates
