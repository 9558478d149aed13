#include "updates/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>

namespace melvo::updates {
namespace {

constexpr int kNameTries = 65536;

}  // namespace

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<PrivateFile> create_private_file(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view suffix) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kLetters[QRandomGenerator::system()->bounded(62)];
    name += suffix;
    const std::filesystem::path path = folder / name;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return PrivateFile{path, fd};
    if (errno != EEXIST) return Result<PrivateFile>::failure(std::strerror(errno));
  }
  return Result<PrivateFile>::failure("too many temporary files exist");
}

Status rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status::ok();
  if (errno != EINVAL && errno != ENOSYS) return Status::failure(std::strerror(errno));
  // File systems without the flag: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return Status::failure(std::strerror(errno));
  ::unlink(from.c_str());
  return Status::ok();
}

}  // namespace melvo::updates
