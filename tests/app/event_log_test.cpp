#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/event_log.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

using test::dirs;
using test::read_file;
using test::write_file;

std::filesystem::path log_path() { return dirs().config_home / "melvo" / "errors.log"; }

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(EventLog, FirstEventCreatesAPrivateLogWithOneLine) {
  ASSERT_FALSE(std::filesystem::exists(dirs().config_home / "melvo"));
  const auto before = std::time(nullptr);
  ASSERT_TRUE(log_error_code(ErrorCode::library_scan_failed));
  const auto after = std::time(nullptr);

  EXPECT_EQ(mode_of(log_path()), 0600u);
  const std::string text = read_file(log_path());
  ASSERT_EQ(text.back(), '\n');
  const auto space = text.find(' ');
  const long long seconds = std::stoll(text.substr(0, space));
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  EXPECT_EQ(text.substr(space), " library_scan_failed\n");
}

TEST(EventLog, ExistingLogIsMadePrivateAndAppendedInCallOrder) {
  write_file(log_path(), "1 startup_failed\n");
  ::chmod(log_path().c_str(), 0644);
  ASSERT_TRUE(log_error_code(ErrorCode::audio_output_failed));
  ASSERT_TRUE(log_error_code(ErrorCode::audio_engine_failed));
  EXPECT_EQ(mode_of(log_path()), 0600u);
  const std::string text = read_file(log_path());
  ASSERT_TRUE(text.starts_with("1 startup_failed\n"));
  const auto first = text.find(" audio_output_failed\n");
  const auto second = text.find(" audio_engine_failed\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST(EventLog, EmptiesTheFileOnlyWhenOverTheLimit) {
  // Exactly at the limit: appended.
  write_file(log_path(), std::string(kErrorLogLimit, 'x'));
  ASSERT_TRUE(log_error_code(ErrorCode::startup_failed));
  EXPECT_GT(std::filesystem::file_size(log_path()), kErrorLogLimit);
  EXPECT_TRUE(read_file(log_path()).ends_with(" startup_failed\n"));

  // One byte over: the new line starts a fresh file.
  write_file(log_path(), std::string(kErrorLogLimit + 1, 'x'));
  ASSERT_TRUE(log_error_code(ErrorCode::startup_failed));
  const std::string text = read_file(log_path());
  EXPECT_EQ(text.find('x'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(EventLog, WithoutAnyConfigurationDirectoryNothingIsWritten) {
  test::unset_env("HOME");
  test::unset_env("XDG_CONFIG_HOME");
  const Status st = log_error_code(ErrorCode::startup_failed);
  EXPECT_FALSE(st);
  EXPECT_EQ(st.message(), "No hay directorio de configuración");
}

TEST(EventLog, UnwritableDirectoryIsAReportedFailureNotACrash) {
  std::filesystem::create_directories(dirs().config_home / "melvo");
  // A directory where the log file should be cannot be opened for appending.
  std::filesystem::create_directories(log_path());
  EXPECT_FALSE(log_error_code(ErrorCode::startup_failed));
}

TEST(EventLog, WritesOnlyToARegularFileOfItsOwn) {
  std::filesystem::create_directories(log_path().parent_path());
  ASSERT_EQ(::mkfifo(log_path().c_str(), 0644), 0);
  {
    // With a reader on the pipe the open would succeed: nothing may go in.
    const int reader = ::open(log_path().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Status with_reader = log_error_code(ErrorCode::startup_failed);
    char byte;
    const ssize_t got = ::read(reader, &byte, 1);
    ::close(reader);
    ASSERT_FALSE(with_reader);
    EXPECT_LE(got, 0);
  }
  // Without one, a blocking open would wait for ever.
  EXPECT_FALSE(log_error_code(ErrorCode::startup_failed));
  EXPECT_EQ(mode_of(log_path()), 0644u);

  // A link is not followed: the file it points at keeps its mode and text.
  std::filesystem::remove(log_path());
  const auto elsewhere = dirs().work / "elsewhere.txt";
  write_file(elsewhere, "mine\n");
  ::chmod(elsewhere.c_str(), 0644);
  std::filesystem::create_symlink(elsewhere, log_path());
  EXPECT_FALSE(log_error_code(ErrorCode::startup_failed));
  EXPECT_EQ(read_file(elsewhere), "mine\n");
  EXPECT_EQ(mode_of(elsewhere), 0644u);
}

TEST(EventLogLine, FormatsSecondsAndCode) {
  EXPECT_EQ(error_log_line(ErrorCode::startup_failed, 1700000000), "1700000000 startup_failed\n");
  EXPECT_EQ(error_log_line(ErrorCode::audio_engine_failed, 0), "0 audio_engine_failed\n");
  // A clock before 1970 writes 0.
  EXPECT_EQ(error_log_line(ErrorCode::update_launch_failed, -86400), "0 update_launch_failed\n");
  // A known cause follows the code as its word.
  EXPECT_EQ(error_log_line(ErrorCode::library_write_failed, 1700000000, ErrorCause::library_busy),
            "1700000000 library_write_failed library_busy\n");
  EXPECT_EQ(error_log_line(ErrorCode::library_write_failed, 5, ErrorCause::no_library),
            "5 library_write_failed no_library\n");
  EXPECT_EQ(error_log_line(ErrorCode::library_read_failed, 5, ErrorCause::database_error),
            "5 library_read_failed database_error\n");
}

TEST(EventLogLine, CodesKeepTheirFixedIndexes) {
  EXPECT_EQ(error_code_name(static_cast<ErrorCode>(0)), "startup_failed");
  EXPECT_EQ(error_code_name(static_cast<ErrorCode>(3)), "preferences_read_failed");
  EXPECT_EQ(error_code_name(static_cast<ErrorCode>(9)), "library_scan_failed");
  EXPECT_EQ(error_code_name(static_cast<ErrorCode>(14)), "audio_engine_failed");
}

}  // namespace
}  // namespace melvo::app
