#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/library/resume_point.h"
#include "db_helpers.h"
#include "library/resume_store.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::playback {
namespace {

using test::dirs;
using test::exec_ok;
using test::raw_db;
using test::rows_of;

std::filesystem::path store_file() { return dirs().config_home / "melvo" / "playback-state.sqlite3"; }
std::string event_log() { return test::read_file(dirs().config_home / "melvo" / "errors.log"); }

// Collects the notices a call shows.
struct Notices {
  std::vector<std::string> shown;
  NoticeSink sink() {
    return [this](std::string_view text) { shown.emplace_back(text); };
  }
};

ResumeSnapshot snapshot_at(std::uint64_t secs, std::optional<std::uint64_t> duration_secs) {
  ResumeSnapshot s;
  s.remember_track = true;
  s.current_path = "/music/Ana/uno.flac";
  s.position = {secs, 250'000'000};
  if (duration_secs) s.duration = PlayTime{*duration_secs, 0};
  s.title = "Uno";
  s.artist = "Ana";
  return s;
}

std::vector<std::string> stored_rows() {
  auto db = raw_db(store_file(), library::OpenMode::ReadOnly);
  return rows_of(db, "SELECT singleton, path, position_ms, duration_ms, title, artist FROM playback_resume");
}

TEST(ResumePoint, SavesOneRowAndReplacesIt) {
  Notices notices;
  ASSERT_TRUE(save_resume_point(snapshot_at(130, 240), notices.sink()));
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"1|/music/Ana/uno.flac|130250|240000|Uno|Ana"});

  // Played to its end, exactly or past it, the point goes back to the
  // start; a nanosecond before the end it is kept.
  const struct {
    const char* what;
    PlayTime position;
    const char* stored;
  } ends[] = {
      {"one before the end", {239, 999'999'999}, "1|/music/Ana/uno.flac|239999|240000|Uno|Ana"},
      {"exactly at the end", {240, 0}, "1|/music/Ana/uno.flac|0|240000|Uno|Ana"},
      {"one after the end", {240, 1}, "1|/music/Ana/uno.flac|0|240000|Uno|Ana"},
  };
  for (const auto& end : ends) {
    ResumeSnapshot at_end = snapshot_at(0, 240);
    at_end.position = end.position;
    ASSERT_TRUE(save_resume_point(at_end, notices.sink())) << end.what;
    EXPECT_EQ(stored_rows(), std::vector<std::string>{end.stored}) << end.what;
  }

  // Unknown length, and a position too large for milliseconds.
  ResumeSnapshot huge = snapshot_at(0, std::nullopt);
  huge.position = {std::numeric_limits<std::uint64_t>::max(), 999'999'999};
  ASSERT_TRUE(save_resume_point(huge, notices.sink()));
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"1|/music/Ana/uno.flac|9223372036854775807|∅|Uno|Ana"});
  EXPECT_TRUE(notices.shown.empty());
}

TEST(ResumePoint, NothingToSaveTouchesNothing) {
  Notices notices;
  ResumeSnapshot off = snapshot_at(10, 20);
  off.remember_track = false;
  ResumeSnapshot no_track = snapshot_at(10, 20);
  no_track.current_path.reset();
  EXPECT_TRUE(save_resume_point(off, notices.sink()));
  EXPECT_TRUE(save_resume_point(no_track, notices.sink()));
  EXPECT_FALSE(std::filesystem::exists(store_file()));
  EXPECT_TRUE(notices.shown.empty());
}

TEST(ResumePoint, FailedSaveIsReportedAndKeepsTheFormerRow) {
  Notices notices;
  ASSERT_TRUE(save_resume_point(snapshot_at(5, 60), notices.sink()));
  const auto before = stored_rows();

  ResumeSnapshot broken = snapshot_at(7, 60);
  broken.current_path = std::string("/music/\xff\xfe.mp3");
  EXPECT_FALSE(save_resume_point(broken, notices.sink()));

  // Another process keeps the file past the busy timeout: a save while
  // playing waits that long, then gives up, told and logged; the last save
  // of the run keeps trying, yet not past its bound, so a quit behind a
  // reader that does not let go still ends.
  const struct {
    double read_seconds;
    library::HeldFile held;
  } held_too_long[] = {{4, library::HeldFile::wait},
                       {library::kHeldFileRetryMs / 1000.0 + 3, library::HeldFile::keep_trying}};
  for (const auto& c : held_too_long) {
    SCOPED_TRACE(c.read_seconds);
    test::HeldSqliteFile reader(store_file(), "BEGIN; SELECT COUNT(*) FROM playback_resume", c.read_seconds);
    ASSERT_TRUE(reader.holding()) << reader.error();
    EXPECT_FALSE(save_resume_point(snapshot_at(9, 60), notices.sink(), c.held));
    EXPECT_TRUE(reader.wait_for_end());
  }
  EXPECT_EQ(stored_rows(), before);
  EXPECT_EQ(notices.shown, std::vector<std::string>(3, "No se pudo guardar el punto de reproducción"));
  EXPECT_NE(event_log().find("playback_state_save_failed"), std::string::npos);
}

// Another program reads the file (the user's sqlite3, a backup) while a
// save comes: a save while playing waits for a short read, the last save
// of the run for one that outlasts the busy timeout; either is stored
// whole and nothing is told or logged.
TEST(ResumePoint, ASaveBesideAnotherProgramsReadWaitsForItAndIsStored) {
  const struct {
    const char* what;
    double read_seconds;
    library::HeldFile held;
  } cases[] = {
      {"a 1 s read, while playing", 1, library::HeldFile::wait},
      {"a 1 s read, at quit", 1, library::HeldFile::keep_trying},
      {"a 4 s read, at quit", 4, library::HeldFile::keep_trying},
  };
  Notices notices;
  std::uint64_t secs = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(save_resume_point(snapshot_at(1, 60), notices.sink()));
    test::HeldSqliteFile reader(store_file(), "BEGIN; SELECT COUNT(*) FROM playback_resume", c.read_seconds);
    ASSERT_TRUE(reader.holding()) << reader.error();
    ++secs;
    EXPECT_TRUE(save_resume_point(snapshot_at(secs, 60), notices.sink(), c.held));
    EXPECT_TRUE(reader.wait_for_end());
    EXPECT_EQ(stored_rows(),
              std::vector<std::string>{"1|/music/Ana/uno.flac|" + std::to_string(secs) + "250|60000|Uno|Ana"});
  }
  EXPECT_TRUE(notices.shown.empty());
  EXPECT_EQ(event_log(), "");
}

// A restored point as one line, every field in it, so a case compares the
// whole record.
std::string whole(const RestoredPoint& p) {
  return p.path + "|" + std::to_string(p.position_ms) + "|" +
         (p.duration_ms ? std::to_string(*p.duration_ms) : std::string("∅")) + "|" + p.title + "|" + p.artist + "|" +
         p.position_text + "|" + p.duration_text;
}

TEST(ResumePoint, RestoresTheStoredPointPaused) {
  const struct {
    const char* what;
    std::string row;       // the VALUES of the stored row
    std::string restored;  // the whole point, less its status line
  } cases[] = {
      {"mid-track", "'/m/a.mp3', 130000, 240000, 'Uno', 'Ana'", "/m/a.mp3|130000|240000|Uno|Ana|02:10|04:00"},
      {"negative position", "'/m/b.mp3', -500, 240000, 'Dos', 'Bea'", "/m/b.mp3|0|240000|Dos|Bea|00:00|04:00"},
      {"one before the end", "'/m/c.mp3', 199999, 200000, 'Tres', 'Cai'",
       "/m/c.mp3|199999|200000|Tres|Cai|03:19|03:20"},
      {"exactly at the end", "'/m/c.mp3', 200000, 200000, 'Tres', 'Cai'",
       "/m/c.mp3|200000|200000|Tres|Cai|03:20|03:20"},
      {"one after the end", "'/m/c.mp3', 200001, 200000, 'Tres', 'Cai'", "/m/c.mp3|200000|200000|Tres|Cai|03:20|03:20"},
      {"unknown length", "'/m/d.mp3', 1000, NULL, 'Cuatro', 'Dan'", "/m/d.mp3|1000|∅|Cuatro|Dan|00:01|--:--"},
      {"zero length", "'/m/e.mp3', 1000, 0, 'Cinco', 'Eva'", "/m/e.mp3|1000|∅|Cinco|Eva|00:01|--:--"},
      {"hours", "'/m/f.mp3', 3725400, 7200000, 'Seis', 'Fe'", "/m/f.mp3|3725400|7200000|Seis|Fe|1:02:05|2:00:00"},
      {"no title", "'/m/dos tres.ogg', 0, 10000, '', 'Gil'", "/m/dos tres.ogg|0|10000|dos tres.ogg|Gil|00:00|00:10"},
      {"no usable file name", "'/', 0, 10000, '', ''", "/|0|10000|Archivo local||00:00|00:10"},
      {"file name not UTF-8", "CAST(x'2f6d2fff' AS TEXT), 0, 10000, '', ''",
       "/m/\xff|0|10000|Archivo local||00:00|00:10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ASSERT_TRUE(save_resume_point(snapshot_at(1, 2), {}));
      auto db = raw_db(store_file());
      exec_ok(db, "DELETE FROM playback_resume; INSERT INTO playback_resume VALUES (1, " + c.row + ")");
    }
    Notices notices;
    const auto restored = restore_resume_point(notices.sink());
    ASSERT_TRUE(restored);
    EXPECT_EQ(whole(*restored), c.restored);
    EXPECT_TRUE(notices.shown.empty());
  }
}

TEST(ResumePoint, SaveThenRestoreRoundTrips) {
  ASSERT_TRUE(save_resume_point(snapshot_at(130, 240), {}));
  const auto restored = restore_resume_point({});
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->path, "/music/Ana/uno.flac");
  EXPECT_EQ(restored->position_ms, 130250u);
  EXPECT_DOUBLE_EQ(restored->position_seconds(), 130.25);
  EXPECT_DOUBLE_EQ(restored->duration_seconds(), 240.0);
  EXPECT_EQ(restored->artist, "Ana");
}

TEST(ResumePoint, MissingFileOrRowIsSilentButBadFilesAreReported) {
  Notices notices;
  EXPECT_FALSE(restore_resume_point(notices.sink()));  // no file
  ASSERT_TRUE(save_resume_point(snapshot_at(1, 2), {}));
  {
    auto db = raw_db(store_file());
    exec_ok(db, "DELETE FROM playback_resume");
  }
  EXPECT_FALSE(restore_resume_point(notices.sink()));  // no row
  EXPECT_TRUE(notices.shown.empty());
  EXPECT_EQ(event_log(), "");

  const std::vector<std::pair<const char*, std::string>> bad = {
      {"wrong type", "INSERT INTO playback_resume VALUES (1, '/m/a.mp3', 'abc', NULL, 'T', 'A')"},
      {"no table", "DROP TABLE playback_resume"},
  };
  for (const auto& [what, sql] : bad) {
    SCOPED_TRACE(what);
    {
      auto db = raw_db(store_file());
      exec_ok(db, "DELETE FROM playback_resume");
      exec_ok(db, sql);
    }
    notices.shown.clear();
    EXPECT_FALSE(restore_resume_point(notices.sink()));
    EXPECT_EQ(notices.shown, std::vector<std::string>{"No se pudo recuperar la última canción"});
  }
  std::filesystem::remove(store_file());
  test::write_file(store_file(), std::string(4096, 'x'));
  notices.shown.clear();
  EXPECT_FALSE(restore_resume_point(notices.sink()));
  EXPECT_EQ(notices.shown.size(), 1u);
  EXPECT_NE(event_log().find("playback_state_read_failed"), std::string::npos);
}

TEST(ResumePoint, NoConfigurationDirectoryFailsBothWays) {
  test::unset_env("XDG_CONFIG_HOME");
  test::unset_env("HOME");
  Notices notices;
  EXPECT_FALSE(resume_state_path());
  EXPECT_FALSE(save_resume_point(snapshot_at(1, 2), notices.sink()));
  EXPECT_FALSE(restore_resume_point(notices.sink()));
  EXPECT_EQ(notices.shown, (std::vector<std::string>{"No se pudo guardar el punto de reproducción",
                                                     "No se pudo recuperar la última canción"}));
}

}  // namespace
}  // namespace melvo::playback
