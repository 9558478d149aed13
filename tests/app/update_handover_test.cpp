#include <chrono>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/update_handover.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

using test::dirs;

struct EnvCase {
  const char* name;
  Environment current;
  Environment expected;
};

class HandoverEnvironment : public testing::TestWithParam<EnvCase> {};

TEST_P(HandoverEnvironment, CleansTheAppImageRuntimeOut) {
  EXPECT_EQ(clean_handover_environment(GetParam().current), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandoverEnvironment,
    testing::Values(
        EnvCase{"LibraryPathLosesTheMount",
                {"APPDIR=/tmp/.mount_x", "LD_LIBRARY_PATH=/tmp/.mount_x/usr/lib:/usr/lib", "HOME=/home/a"},
                {"LD_LIBRARY_PATH=/usr/lib", "HOME=/home/a"}},
        EnvCase{"PathOnlyInsideTheMountIsRemoved", {"APPDIR=/tmp/.mount_x", "PATH=/tmp/.mount_x/usr/bin"}, {}},
        EnvCase{"WithoutAppdirSearchPathsStayButRuntimeVariablesGo",
                {"APPIMAGE=/a.AppImage", "OWD=/w", "ARGV0=melvo", "UNION_PRELOAD=/u",
                 "LD_LIBRARY_PATH=/tmp/.mount_x/lib", "PATH=/usr/bin", "XDG_DATA_DIRS=/usr/share"},
                {"LD_LIBRARY_PATH=/tmp/.mount_x/lib", "PATH=/usr/bin", "XDG_DATA_DIRS=/usr/share"}},
        EnvCase{"EmptyAppdirIsAPrefixOfEverything",
                {"APPDIR=", "PATH=/usr/bin:/bin", "XDG_DATA_DIRS=/usr/share", "LANG=C"},
                {"LANG=C"}},
        EnvCase{"EmptyEntriesStay", {"APPDIR=/tmp/.mount_x", "PATH=/usr/bin::/tmp/.mount_x/bin"}, {"PATH=/usr/bin:"}},
        EnvCase{"ComponentsNotTextPrefixes",
                {"APPDIR=/tmp/.mount_ab", "PATH=/tmp/.mount_abc/usr/bin:/tmp/.mount_ab"},
                {"PATH=/tmp/.mount_abc/usr/bin"}},
        EnvCase{"RepeatedSeparatorsDotsAndTrailingSlashesDoNotMatter",
                {"APPDIR=/tmp//.mount_x/", "XDG_DATA_DIRS=/tmp/./.mount_x//share:/usr/share/:/tmp/.mount_x"},
                {"XDG_DATA_DIRS=/usr/share/"}},
        EnvCase{"EmptyValueIsOneEmptyEntry", {"APPDIR=/tmp/.mount_x", "LD_LIBRARY_PATH="}, {"LD_LIBRARY_PATH="}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HandoverArguments, OnlySetupPackagesGetArguments) {
  EXPECT_TRUE(handover_arguments(PackageKind::LinuxAppImage, "/opt/melvo").empty());
  EXPECT_TRUE(handover_arguments(PackageKind::WindowsX64Portable, "/opt/melvo").empty());
  EXPECT_EQ(handover_arguments(PackageKind::WindowsX64Setup, "/opt/melvo"),
            (std::vector<std::string>{"/DIR=/opt/melvo", "/MELVOUPDATE=1"}));
  EXPECT_EQ(handover_arguments(PackageKind::WindowsX86Setup, std::nullopt),
            (std::vector<std::string>{"/MELVOUPDATE=1"}));
}

class LaunchUpdate : public testing::Test {
 protected:
  std::filesystem::path package = dirs().work / "Melvo-2.0.AppImage";
  std::filesystem::path marker = dirs().work / "launched";

  void write_package() {
    test::write_file(package, "#!/bin/sh\necho \"$APPDIR|$PATH|$LD_LIBRARY_PATH\" > \"" + marker.string() + "\"\n");
    ::chmod(package.c_str(), 0700);
  }
  PendingUpdateLaunch verified() {
    return PendingUpdateLaunch{package, PackageKind::LinuxAppImage, ::open(package.c_str(), O_RDONLY | O_CLOEXEC)};
  }
  std::string wait_for_marker() {
    for (int i = 0; i < 100 && test::read_file(marker).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return test::read_file(marker);
  }
};

TEST_F(LaunchUpdate, StartsTheVerifiedPackageWithTheCleanedEnvironment) {
  write_package();
  test::set_env("APPDIR", "/tmp/.mount_old");
  test::set_env("PATH", "/tmp/.mount_old/usr/bin:/usr/bin:/bin");
  test::set_env("LD_LIBRARY_PATH", "/tmp/.mount_old/usr/lib");
  auto launch = verified();
  ASSERT_TRUE(launch_update(launch));
  EXPECT_EQ(launch.verified_fd, -1);  // the descriptor is given up either way
  EXPECT_EQ(wait_for_marker(), "|/usr/bin:/bin|\n");
}

TEST_F(LaunchUpdate, RefusesAPackageReplacedAfterVerification) {
  write_package();
  auto launch = verified();
  // Same name, different file: what was checked is not what would run.
  std::filesystem::remove(package);
  write_package();
  EXPECT_FALSE(launch_update(launch));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LaunchUpdate, FailsForMissingUnverifiedOrNonExecutablePackages) {
  write_package();
  auto launch = verified();
  std::filesystem::remove(package);
  EXPECT_FALSE(launch_update(launch));

  PendingUpdateLaunch unverified{package, PackageKind::LinuxAppImage, -1};
  write_package();
  EXPECT_FALSE(launch_update(unverified));

  ::chmod(package.c_str(), 0600);
  auto not_executable = verified();
  EXPECT_FALSE(launch_update(not_executable));
}

}  // namespace
}  // namespace melvo::app
