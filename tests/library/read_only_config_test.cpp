// The library and the resume store when the configuration directory has
// become read-only: opening and saving fail and are reported, reading what
// is there still works, and nothing already stored is lost.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/library/library_db.h"
#include "app/library/resume_point.h"
#include "db_helpers.h"
#include "support/test_dirs.h"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::dirs;

fs::path config_dir() { return dirs().config_home / "melvo"; }
std::string event_log() { return test::read_file(config_dir() / "errors.log"); }

// Makes a directory read-only for this process for the guard's lifetime.
// Root ignores permission bits through its file capabilities, so those are
// dropped from the effective set too (and raised again afterwards).
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(fs::path dir) : dir_(std::move(dir)) {
    EXPECT_EQ(::chmod(dir_.c_str(), 0555), 0);
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    }
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    EXPECT_TRUE(dropped_ || saved_[0].effective == 0) << "could not drop the file capabilities";
    const fs::path probe = dir_ / "probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(fd, -1) << "the directory is still writable";
    if (fd >= 0) {
      ::close(fd);
      fs::remove(probe);
    }
  }
  ~ReadOnlyDirectory() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    ::chmod(dir_.c_str(), 0755);
  }
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

 private:
  fs::path dir_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

std::vector<std::string> entries_of(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadOnlyConfigDirectory, LibraryOpenFailsWithoutTouchingTheFile) {
  {
    auto conn = app::open_library_db();
    ASSERT_TRUE(conn) << conn.message();
    test::exec_ok(conn->db, "INSERT INTO playlists(name, description) VALUES ('Viaje', 'largo')");
  }
  const fs::path file = config_dir() / "library.sqlite3";
  const std::string before = test::read_file(file);
  const auto listing = entries_of(config_dir());
  {
    ReadOnlyDirectory guard(config_dir());
    // WAL needs its side files next to the database, and they cannot be made.
    EXPECT_FALSE(app::open_library_db());
    EXPECT_EQ(test::read_file(file), before);
    EXPECT_EQ(entries_of(config_dir()), listing);
  }
  // Writable again, the same file opens with its data.
  auto conn = app::open_library_db();
  ASSERT_TRUE(conn) << conn.message();
  EXPECT_EQ(test::rows_of(conn->db, "SELECT name, description FROM playlists"),
            std::vector<std::string>{"Viaje|largo"});
}

TEST(ReadOnlyConfigDirectory, LibraryFileIsNotCreatedInIt) {
  fs::create_directories(config_dir());
  ReadOnlyDirectory guard(config_dir());
  EXPECT_FALSE(app::open_library_db());
  EXPECT_TRUE(fs::is_empty(config_dir()));
}

TEST(ReadOnlyConfigDirectory, ResumeSaveFailsAndTheStoredPointStillComesBack) {
  playback::ResumeSnapshot point;
  point.remember_track = true;
  point.current_path = "/music/Ana/uno.flac";
  point.position = {42, 0};
  point.duration = playback::PlayTime{240, 0};
  point.title = "Uno";
  point.artist = "Ana";
  ASSERT_TRUE(playback::save_resume_point(point, {}));
  // The event log already exists, as it does once anything was logged.
  test::write_file(config_dir() / "errors.log", "");

  std::vector<std::string> notices;
  const playback::NoticeSink sink = [&](std::string_view text) { notices.emplace_back(text); };
  {
    ReadOnlyDirectory guard(config_dir());
    playback::ResumeSnapshot later = point;
    later.position = {100, 0};
    EXPECT_FALSE(playback::save_resume_point(later, sink));
    EXPECT_EQ(notices, std::vector<std::string>{"No se pudo guardar el punto de reproducción"});
    EXPECT_NE(event_log().find(" playback_state_save_failed\n"), std::string::npos) << event_log();

    // Reading needs no journal: the former point is restored silently.
    notices.clear();
    const auto restored = playback::restore_resume_point(sink);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->position_ms, 42000u);
    EXPECT_EQ(restored->title, "Uno");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(event_log().find("playback_state_read_failed"), std::string::npos);
  }
  auto db = test::raw_db(config_dir() / "playback-state.sqlite3", library::OpenMode::ReadOnly);
  EXPECT_EQ(test::rows_of(db, "SELECT path, position_ms FROM playback_resume"),
            std::vector<std::string>{"/music/Ana/uno.flac|42000"});
}

TEST(ReadOnlyConfigDirectory, FirstResumeSaveFailsWithoutCreatingTheStore) {
  fs::create_directories(config_dir());
  playback::ResumeSnapshot point;
  point.remember_track = true;
  point.current_path = "/music/dos.mp3";
  std::vector<std::string> notices;
  {
    ReadOnlyDirectory guard(config_dir());
    EXPECT_FALSE(playback::save_resume_point(point, [&](std::string_view text) { notices.emplace_back(text); }));
    EXPECT_FALSE(playback::restore_resume_point([&](std::string_view text) { notices.emplace_back(text); }));
  }
  // The failed save is shown; with no store there is nothing to restore and nothing to say.
  EXPECT_EQ(notices, std::vector<std::string>{"No se pudo guardar el punto de reproducción"});
  EXPECT_TRUE(fs::is_empty(config_dir()));
}

}  // namespace
}  // namespace melvo
