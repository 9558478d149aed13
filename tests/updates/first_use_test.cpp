#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "https_server.h"
#include "support/packaging_env.h"
#include "updates/first_use.h"

namespace melvo::updates {
namespace {

namespace fs = std::filesystem;

TEST(FirstUseReport, OsVersionIsOneToThreeShortNumbersOrUnknown) {
  const struct {
    const char* release;
    const char* expected;
  } cases[] = {
      {"NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n", "22.04"},
      {"VERSION_ID='12'\n", "12"},
      {"ID=x\nVERSION_ID=1.2.3", "1.2.3"},
      {"VERSION_ID=rolling\n", "unknown"},
      {"VERSION_ID=1.2.3.4\n", "unknown"},
      {"VERSION_ID=123456\n", "unknown"},
      {"VERSION_ID=2024.01a\n", "unknown"},
      {"VERSION_ID=\n", "unknown"},
      {"VERSION_ID=1..2\n", "unknown"},
      {"NAME=Debian\nVERSION=12\n", "unknown"},
      // Only the first such line counts.
      {"VERSION_ID=7\nVERSION_ID=8\n", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(os_version_of(c.release), c.expected) << c.release;
}

TEST(FirstUseReport, BodyIsCompactJsonWithItsKeysInOrder) {
  EXPECT_EQ(first_use_body("appimage", "22.04"),
            R"({"format":"appimage","os":"linux","os_version":"22.04","version":"1.0.0"})");
}

class FirstUseService : public testing::Test {
 protected:
  FirstUseService() {
    config_ = fs::path(std::getenv("XDG_CONFIG_HOME")) / "melvo";
    fs::create_directories(config_);
    os_release_ = config_ / "os-release";
    std::ofstream(os_release_) << "NAME=Test\nVERSION_ID=\"22.04\"\n";
    settings_.service_url = server_.base_url();
    settings_.trust.extra_authorities = server_.authority();
    settings_.os_release = os_release_;
    // No sandbox's file unless a case makes the program a Flatpak.
    settings_.flatpak_marker = config_.parent_path() / "no-flatpak-info";
  }

  // What the marker folder holds besides the marker: a temporary file left
  // behind would show here.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(config_ / "first-use", error))
      names.push_back(entry.path().filename().string());
    return names;
  }

  test::PackagingEnv packaging_;
  test::HttpsServer server_;
  fs::path config_;
  fs::path os_release_;
  FirstUseSettings settings_;
};

TEST_F(FirstUseService, AnAcceptedReportIsSentOncePerVersionAndFormat) {
  test::PackagingEnv::enter_appimage();
  server_.answer("/api/v1/first-use", test::canned(204));
  send_first_use_report(config_, settings_);
  const auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(received[0].body.toStdString(),
            R"({"format":"appimage","os":"linux","os_version":"22.04","version":"1.0.0"})");
  // No identity of the user or the machine travels with it.
  EXPECT_EQ(received[0].headers.count("cookie"), 0u);
  EXPECT_EQ(leftovers(), std::vector<std::string>{"1.0.0-appimage.sent"});
  struct stat info {};
  ASSERT_EQ(::stat((config_ / "first-use" / "1.0.0-appimage.sent").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  send_first_use_report(config_, settings_);
  EXPECT_EQ(server_.received().size(), 1u);

  // The Flatpak of the same version is another format: reported once more.
  test::PackagingEnv::set("FLATPAK_ID", "org.example.Melvo");
  settings_.flatpak_marker = test::PackagingEnv::flatpak_marker();
  send_first_use_report(config_, settings_);
  ASSERT_EQ(server_.received().size(), 2u);
  EXPECT_NE(server_.received()[1].body.toStdString().find(R"("format":"flatpak")"), std::string::npos);
}

TEST_F(FirstUseService, AnAnswerOtherThanNoContentLeavesNoMarkerAndTheNextStartAsksAgain) {
  test::PackagingEnv::enter_appimage();
  test::CannedAnswer redirect = test::canned(302);
  redirect.headers["Location"] = "https://example.invalid/";
  for (const test::CannedAnswer& answer : {test::canned(200, "ok"), redirect, test::canned(500)}) {
    server_.answer("/api/v1/first-use", answer);
    const std::size_t before = server_.received().size();
    send_first_use_report(config_, settings_);
    EXPECT_EQ(server_.received().size(), before + 1) << answer.status;
    EXPECT_TRUE(leftovers().empty()) << answer.status;
  }
}

TEST_F(FirstUseService, OtherBuildsAndUnwritableFoldersSendNothing) {
  server_.answer("/api/v1/first-use", test::canned(204));
  send_first_use_report(config_, settings_);
  EXPECT_FALSE(fs::exists(config_ / "first-use"));
  // A plain build started from an AppImage (a launcher, a terminal)
  // inherits its APPIMAGE, and its APPDIR holds someone else's program.
  test::PackagingEnv::set("APPIMAGE", test::PackagingEnv::appimage_file().string());
  send_first_use_report(config_, settings_);
  test::PackagingEnv::set("APPDIR", (config_ / "mount").string());
  send_first_use_report(config_, settings_);
  EXPECT_FALSE(fs::exists(config_ / "first-use"));
  // One started from a Flatpak inherits FLATPAK_ID, but not the sandbox.
  test::PackagingEnv::set("FLATPAK_ID", "org.example.Melvo");
  send_first_use_report(config_, settings_);
  test::PackagingEnv::set("FLATPAK_ID", "");
  send_first_use_report(config_, settings_);
  EXPECT_FALSE(fs::exists(config_ / "first-use"));

  test::PackagingEnv::enter_appimage();
  if (::geteuid() != 0) {
    // Root writes anywhere; the read-only case means something only for a
    // user.
    fs::permissions(config_, fs::perms::owner_read | fs::perms::owner_exec);
    send_first_use_report(config_, settings_);
    fs::permissions(config_, fs::perms::owner_all);
  }
  {
    // Not https: refused before any connection.
    FirstUseSettings plain = settings_;
    plain.service_url = "http://127.0.0.1:1";
    send_first_use_report(config_, plain);
    EXPECT_TRUE(leftovers().empty());
  }
  EXPECT_TRUE(server_.received().empty());
}

}  // namespace
}  // namespace melvo::updates
