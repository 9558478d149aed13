#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>

#include "https_server.h"
#include "updates/download.h"

namespace melvo::updates {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kName[] = "Melvo-1.0.1-linux-x86_64.AppImage";

// An ELF head with the AppImage type 2 mark, then enough bytes for several
// network reads.
QByteArray appimage_bytes(char type = 2) {
  QByteArray bytes(
      "\x7f"
      "ELF\x02\x01\x01\x00"
      "AI",
      10);
  bytes += type;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += static_cast<char>(i * 7);
  return bytes;
}

UpdatePackage package_for(const QByteArray& bytes, const std::string& url) {
  UpdatePackage p;
  p.url = QUrl(QString::fromStdString(url));
  p.version = *parse_version("1.0.1");
  p.size = static_cast<std::uint64_t>(bytes.size());
  const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  std::copy(digest.begin(), digest.end(), p.sha256.begin());
  return p;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

QByteArray read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

class PackageDownload : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(QDir::homePath().toStdString()) / "downloads";
    fs::create_directories(folder);
    settings.trust.extra_authorities = server.authority();
  }
  std::string url() const { return server.base_url() + "/files/" + kName; }

  // Runs the download thread's body; the messages it sent, in order.
  std::vector<UpdaterMessage> download(const UpdatePackage& p) {
    auto [sender, receiver] = make_channel<UpdaterMessage>();
    download_package(p, folder / kName, sender, settings);
    std::vector<UpdaterMessage> sent;
    while (auto m = receiver.try_recv()) sent.push_back(std::move(*m));
    return sent;
  }

  test::HttpsServer server;
  DownloadSettings settings;
  fs::path folder;
};

TEST_F(PackageDownload, GoodPackageArrivesExecutableUnderTheChosenName) {
  const QByteArray bytes = appimage_bytes();
  test::CannedAnswer answer = test::canned(200, bytes);
  answer.pace = 30ms;  // slow enough for progress along the way
  answer.piece = 40000;
  server.answer(std::string("/files/") + kName, answer);
  const auto sent = download(package_for(bytes, url()));

  ASSERT_GE(sent.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<Downloaded>(sent.back()));
  EXPECT_EQ(std::get<Downloaded>(sent.back()).path, folder / kName);
  ASSERT_TRUE(std::holds_alternative<Progress>(sent[sent.size() - 2]));
  EXPECT_EQ(std::get<Progress>(sent[sent.size() - 2]).percent, 100u);
  std::uint32_t last = 0;
  for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
    const auto percent = std::get<Progress>(sent[i]).percent;
    EXPECT_LE(percent, 100u);
    EXPECT_GE(percent, last);
    last = percent;
  }
  EXPECT_EQ(read_file(folder / kName), bytes);
  struct stat info {};
  ASSERT_EQ(::stat((folder / kName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(names_in(folder), std::set<std::string>{kName}) << "no temporary file remains";
}

TEST_F(PackageDownload, RefusedDownloadsLeaveTheFolderAsItWas) {
  const QByteArray bytes = appimage_bytes();
  QByteArray changed = bytes;
  changed[5000] = static_cast<char>(changed[5000] ^ 1);
  struct Case {
    const char* name;
    test::CannedAnswer answer;
    UpdatePackage package;
  };
  std::vector<Case> cases = {
      {"one_byte_too_many", test::canned(200, bytes + "x"), package_for(bytes, url())},
      {"short_without_length", test::canned(200, bytes.left(1000)), package_for(bytes, url())},
      {"cut_connection", test::canned(200, bytes), package_for(bytes, url())},
      {"hash_mismatch", test::canned(200, changed), package_for(bytes, url())},
      {"elf_without_appimage_mark", test::canned(200, appimage_bytes(0)), package_for(appimage_bytes(0), url())},
      {"type_1_appimage", test::canned(200, appimage_bytes(1)), package_for(appimage_bytes(1), url())},
      {"redirect", test::canned(302), package_for(bytes, url())},
      {"not_found", test::canned(404), package_for(bytes, url())},
      {"stall", test::canned(200, bytes), package_for(bytes, url())},
  };
  cases[1].answer.announce_length = false;
  cases[2].answer.cut_after = 100000;
  cases[6].answer.headers = {{"Location", "/elsewhere/" + QByteArray(kName)}};
  cases[8].answer.pace = 2s;  // far beyond the stall limit below
  cases[8].answer.piece = 100000;
  settings.stall = 500ms;
  server.answer(std::string("/elsewhere/") + kName, test::canned(200, bytes));

  std::ofstream(folder / "other.txt") << "kept";
  for (const auto& c : cases) {
    server.answer(std::string("/files/") + kName, c.answer);
    const auto sent = download(c.package);
    ASSERT_FALSE(sent.empty()) << c.name;
    ASSERT_TRUE(std::holds_alternative<Downloaded>(sent.back())) << c.name;
    EXPECT_FALSE(std::get<Downloaded>(sent.back()).path) << c.name;
    for (const auto& m : sent) {
      if (const auto* p = std::get_if<Progress>(&m)) {
        EXPECT_LT(p->percent, 100u) << c.name;
      }
    }
    EXPECT_EQ(names_in(folder), std::set<std::string>{"other.txt"}) << c.name;
  }
  for (const auto& path : server.requests()) EXPECT_EQ(path.find("/elsewhere/"), std::string::npos);
}

TEST_F(PackageDownload, RefusesAServerWhoseCertificateIsNotTrusted) {
  const QByteArray bytes = appimage_bytes();
  server.answer(std::string("/files/") + kName, test::canned(200, bytes));
  settings.trust.extra_authorities.clear();
  const auto sent = download(package_for(bytes, url()));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(std::get<Downloaded>(sent.back()).path);
  EXPECT_TRUE(names_in(folder).empty());
}

TEST_F(PackageDownload, NeverReplacesAFileAtTheDestination) {
  const QByteArray bytes = appimage_bytes();
  server.answer(std::string("/files/") + kName, test::canned(200, bytes));
  std::ofstream(folder / kName) << "the user's own file";
  const auto sent = download(package_for(bytes, url()));
  ASSERT_TRUE(std::holds_alternative<Downloaded>(sent.back()));
  EXPECT_FALSE(std::get<Downloaded>(sent.back()).path);
  EXPECT_EQ(read_file(folder / kName), "the user's own file");
  EXPECT_EQ(names_in(folder), std::set<std::string>{kName});
}

TEST_F(PackageDownload, DestinationWithoutAFolderFails) {
  const auto result = download_to(package_for(appimage_bytes(), url()), "/", UpdaterSender{}, settings);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.message(), "Missing download folder");
}

// The check right before installing, on a file already in place.
class PreInstallCheck : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(QDir::homePath().toStdString());
    bytes = appimage_bytes();
    std::ofstream(folder / kName, std::ios::binary).write(bytes.constData(), bytes.size());
    package = package_for(bytes, "https://melvo.app/" + std::string(kName));
  }
  Verified check(const fs::path& path) {
    auto [sender, receiver] = make_channel<UpdaterMessage>();
    verify_worker(package, path, sender);
    auto m = receiver.try_recv();
    EXPECT_TRUE(m && std::holds_alternative<Verified>(*m));
    return m ? std::get<Verified>(*m) : Verified{};
  }
  fs::path folder;
  QByteArray bytes;
  UpdatePackage package;
};

TEST_F(PreInstallCheck, PassesThroughALinkToTheResolvedPathAndKeepsTheFileOpen) {
  fs::create_symlink(folder / kName, folder / "link.AppImage");
  const Verified v = check(folder / "link.AppImage");
  ASSERT_TRUE(v.path);
  EXPECT_EQ(*v.path, fs::canonical(folder / kName));
  ASSERT_TRUE(v.file);
  struct stat held {};
  struct stat named {};
  ASSERT_EQ(::fstat(v.file->get(), &held), 0);
  ASSERT_EQ(::stat(v.path->c_str(), &named), 0);
  EXPECT_EQ(held.st_ino, named.st_ino);
}

TEST_F(PreInstallCheck, RefusesAFileChangedSinceTheDownload) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string message;
  };
  const Case cases[] = {
      {"edited_in_place",
       [&] {
         std::fstream f(folder / kName, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(2000);
         f.put('!');
       },
       "Package hash does not match"},
      {"grown", [&] { std::ofstream(folder / kName, std::ios::app) << "x"; }, "Package size does not match"},
      {"truncated_to_10_bytes", [&] { fs::resize_file(folder / kName, 10); }, "Package size does not match"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.change();
    EXPECT_FALSE(check(folder / kName).path) << c.name;
    EXPECT_EQ(verify_package(package, folder / kName).message(), c.message) << c.name;
    EXPECT_TRUE(fs::exists(folder / kName)) << "the downloaded file stays";
  }
}

TEST(PackageKindCheck, NeedsAnElfWithTheType2Mark) {
  const fs::path dir = QDir::homePath().toStdString();
  const auto write = [&](const char* name, const QByteArray& content) {
    std::ofstream(dir / name, std::ios::binary).write(content.constData(), content.size());
    return dir / name;
  };
  EXPECT_TRUE(check_package_kind(PackageKind::LinuxAppImage, write("good", appimage_bytes())));
  EXPECT_EQ(check_package_kind(PackageKind::LinuxAppImage, write("type1", appimage_bytes(1))).message(),
            "Expected a type 2 AppImage");
  EXPECT_EQ(check_package_kind(PackageKind::LinuxAppImage, write("script", "#!/bin/sh\necho AI\n")).message(),
            "Expected a type 2 AppImage");
  EXPECT_FALSE(check_package_kind(PackageKind::LinuxAppImage, write("ten", appimage_bytes().left(10))));
  EXPECT_EQ(check_package_kind(PackageKind::WindowsX64Setup, write("exe", appimage_bytes())).message(),
            "Authenticode requires Windows");
}

}  // namespace
}  // namespace melvo::updates
