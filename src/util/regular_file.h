#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace melvo {

// Why a file was not read: it could not be opened, or it is no regular file
// (a named pipe, a device, a folder).
enum class FileRefusal { unreadable, not_regular };

// Opens a file for reading only when it is a regular file: the descriptor
// (close-on-exec), with what fstat said of it in `st`; -1 otherwise, with
// the reason in `refusal`. The open does not block, so a named pipe (which
// can arrive under any name, "party.m3u" in an unpacked archive) cannot
// hold the caller until someone writes to it, and the check applies to what
// was opened, not to what the path names a moment later. Reads of a regular
// file never wait on O_NONBLOCK.
inline int open_regular_file(const std::filesystem::path& path, struct stat& st, FileRefusal& refusal) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    refusal = FileRefusal::unreadable;
    return -1;
  }
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    refusal = stated ? FileRefusal::not_regular : FileRefusal::unreadable;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Up to `max_bytes` of a regular file from its start (opened as above): a
// caller that allows n bytes asks for n + 1 to tell a longer file.
inline std::variant<std::string, FileRefusal> read_regular_file(const std::filesystem::path& path,
                                                                std::size_t max_bytes) {
  struct stat st {};
  FileRefusal refusal{};
  const int fd = open_regular_file(path, st, refusal);
  if (fd < 0) return refusal;
  std::string bytes(max_bytes, '\0');
  std::size_t got = 0;
  while (got < max_bytes) {
    const ssize_t n = ::read(fd, bytes.data() + got, max_bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return FileRefusal::unreadable;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace melvo
