#include "updates/download.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

namespace melvo::updates {
namespace {

constexpr std::size_t kPiece = 65536;
constexpr auto kProgressEvery = std::chrono::milliseconds(150);

Status errno_failure() { return Status::failure(std::strerror(errno)); }

// Reads up to `size` bytes at `offset`, retrying interrupted and short reads;
// fewer bytes only at the end of the file.
Result<std::size_t> read_at(int fd, char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Result<std::size_t>::failure(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

Status write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_failure();
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return Status::ok();
}

Result<std::shared_ptr<OpenFile>> open_for_reading(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<std::shared_ptr<OpenFile>>::failure(std::strerror(errno));
  return std::make_shared<OpenFile>(fd);
}

}  // namespace

Status check_open_package_kind(PackageKind kind, int fd) {
  if (kind != PackageKind::LinuxAppImage) return Status::failure("Authenticode requires Windows");
  std::array<char, 11> head{};
  const auto got = read_at(fd, head.data(), head.size(), 0);
  if (!got) return got.status();
  if (*got < head.size()) return Status::failure("unexpected end of file");
  const bool elf = std::memcmp(head.data(),
                               "\x7f"
                               "ELF",
                               4) == 0;
  const bool type2 = head[8] == 'A' && head[9] == 'I' && head[10] == 2;
  if (!elf || !type2) return Status::failure("Expected a type 2 AppImage");
  return Status::ok();
}

Status check_package_kind(PackageKind kind, const std::filesystem::path& file) {
  const auto opened = open_for_reading(file);
  if (!opened) return opened.status();
  return check_open_package_kind(kind, (*opened)->get());
}

Status verify_open_package(const UpdatePackage& package, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno_failure();
  if (static_cast<std::uint64_t>(info.st_size) != package.size) return Status::failure("Package size does not match");
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::vector<char> piece(kPiece);
  std::uint64_t total = 0;
  while (total <= package.size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, package.size + 1 - total));
    const auto got = read_at(fd, piece.data(), want, static_cast<off_t>(total));
    if (!got) return got.status();
    if (*got == 0) break;
    hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(*got)));
    total += *got;
  }
  const QByteArray digest = hash.result();
  if (total != package.size || std::memcmp(digest.constData(), package.sha256.data(), package.sha256.size()) != 0)
    return Status::failure("Package hash does not match");
  return check_open_package_kind(package.kind, fd);
}

Status verify_package(const UpdatePackage& package, const std::filesystem::path& file) {
  const auto opened = open_for_reading(file);
  if (!opened) return opened.status();
  return verify_open_package(package, (*opened)->get());
}

Status download_to(const UpdatePackage& package, const std::filesystem::path& destination,
                   const UpdaterSender& progress, const DownloadSettings& settings) {
  if (!destination.has_parent_path() || destination.parent_path() == destination)
    return Status::failure("Missing download folder");
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(destination.parent_path(), error);
  if (error) return Status::failure(error.message());
  if (!destination.has_filename()) return Status::failure("Missing download folder");

  const std::string suffix = "." + std::string(package_extension(package.kind));
  auto made = create_private_file(folder, ".melvo-update-", suffix);
  if (!made) return made.status();
  const std::filesystem::path temporary = made->path;
  OpenFile file(made->fd);
  struct Cleanup {
    const std::filesystem::path& path;
    bool keep = false;
    ~Cleanup() {
      if (!keep) ::unlink(path.c_str());
    }
  } cleanup{temporary};

  HttpRequest request;
  request.url = package.url;
  request.limits.whole_call = settings.whole_call;
  request.limits.stall = settings.stall;
  request.trust = settings.trust;
  request.unexpected_status = "Unexpected response from package server";
  std::uint64_t total = 0;
  auto noted = std::chrono::steady_clock::now();
  const Status fetched = http_get(request, [&](const QByteArray& piece) {
    total += static_cast<std::uint64_t>(piece.size());
    if (total > package.size) return Status::failure("Package exceeds advertised size");
    if (Status s = write_all(file.get(), piece.constData(), static_cast<std::size_t>(piece.size())); !s) return s;
    if (const auto now = std::chrono::steady_clock::now(); now - noted >= kProgressEvery) {
      (void)progress.send(Progress{static_cast<std::uint32_t>(total * 100 / package.size)});
      noted = now;
    }
    return Status::ok();
  });
  if (!fetched) return fetched;

  if (Status s = verify_open_package(package, file.get()); !s) return s;
  if (::fchmod(file.get(), 0700) != 0 || ::fsync(file.get()) != 0) return errno_failure();
  if (Status s = rename_without_replacing(temporary,
                                          destination.is_absolute() ? destination : folder / destination.filename());
      !s)
    return s;
  cleanup.keep = true;
  return Status::ok();
}

void download_package(const UpdatePackage& package, const std::filesystem::path& destination,
                      const UpdaterSender& sender, const DownloadSettings& settings) {
  if (download_to(package, destination, sender, settings)) {
    (void)sender.send(UpdaterMessage(Progress{100}));
    (void)sender.send(UpdaterMessage(Downloaded{destination}));
  } else {
    (void)sender.send(UpdaterMessage(Downloaded{}));
  }
}

Result<VerifiedPackage> verify_for_install(const UpdatePackage& package, const std::filesystem::path& file) {
  auto opened = open_for_reading(file);
  if (!opened) return opened.status();
  std::shared_ptr<OpenFile> held = std::move(*opened);
  if (Status s = verify_open_package(package, held->get()); !s) return s;
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(file, error);
  if (error) return Status::failure(error.message());
  return VerifiedPackage{canonical, std::move(held)};
}

void verify_worker(const UpdatePackage& package, const std::filesystem::path& file, const UpdaterSender& sender) {
  Verified verified;
  verified.kind = package.kind;
  if (auto checked = verify_for_install(package, file)) {
    verified.path = checked->path;
    verified.file = std::move(checked->file);
  }
  (void)sender.send(UpdaterMessage(std::move(verified)));
}

}  // namespace melvo::updates
