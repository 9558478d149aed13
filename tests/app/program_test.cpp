#include <fcntl.h>
#include <gtest/gtest.h>

#include "app/run.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

std::string log_text() { return test::read_file(test::dirs().config_home / "melvo" / "errors.log"); }

TEST(ProgramEntry, NormalEndExitsZeroSilently) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(finish(RunExit{}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log_text(), "");
}

TEST(ProgramEntry, StartupFailurePrintsItsLineOnceAndHidesTheError) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(finish(RunStartupFailed{Status::failure("/secret/path: boom")}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Melvo no pudo iniciarse. Revisa la sesión gráfica e inténtalo de nuevo.\n");
  EXPECT_TRUE(log_text().ends_with(" startup_failed\n"));
  EXPECT_EQ(log_text().find("secret"), std::string::npos);
}

TEST(ProgramEntry, FailedHandOverLogsAndExitsOneWithoutPrinting) {
  const auto missing = test::dirs().work / "gone.AppImage";
  test::write_file(missing, "x");
  const int fd = ::open(missing.c_str(), O_RDONLY | O_CLOEXEC);
  std::filesystem::remove(missing);
  testing::internal::CaptureStderr();
  EXPECT_EQ(finish(RunLaunchUpdate{PendingUpdateLaunch{missing, PackageKind::LinuxAppImage, fd}}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(log_text().ends_with(" update_launch_failed\n"));
}

}  // namespace
}  // namespace melvo::app
