#include "sources_fixtures.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "support/test_dirs.h"

namespace melvo::sources::testing {

fs::path library_path() { return test::dirs().work / "library.sqlite3"; }

library::LibraryConnection open_library() {
  auto conn = app::connect_library_db(library_path());
  if (!conn) {
    ADD_FAILURE() << "cannot open the library: " << conn.message();
    return {};
  }
  return std::move(*conn);
}

fs::path make_song(const fs::path& path, const std::string& title, const std::string& artist, test::AudioFormat format,
                   double seconds) {
  fs::create_directories(path.parent_path());
  test::AudioFixture f;
  f.format = format;
  f.seconds = seconds;
  f.tags.title = title;
  f.tags.artist = artist;
  return test::write_audio_fixture(path, f);
}

std::uint64_t bytes_read_by_this_thread() {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no read count in /proc/thread-self/io";
  return 0;
}

void make_zero_filled(const fs::path& path, std::uint64_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size);
}

std::int64_t count(library::Database& db, const std::string& sql) {
  auto v = db.query_int(sql);
  return v ? *v : -1;
}

std::string text(library::Database& db, const std::string& sql) {
  auto v = db.query_text(sql);
  return v ? *v : std::string();
}

std::optional<library::TrackRecord> track(library::Database& db, const std::string& path) {
  auto stmt = db.prepare(std::string("SELECT ") + library::kTrackColumns + " FROM tracks WHERE local_path = ?1");
  if (!stmt) return std::nullopt;
  stmt->bind(1, path);
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  return library::read_track(*stmt);
}

std::string source_state(library::Database& db, const std::string& kind, const std::string& locator) {
  auto stmt = db.prepare("SELECT index_state FROM sources WHERE kind = ?1 AND locator = ?2");
  if (!stmt) return {};
  stmt->bind(1, kind).bind(2, locator);
  auto row = stmt->step();
  return row && *row ? stmt->column_text(0) : std::string();
}

std::vector<std::string> link_locators(library::Database& db, const std::string& folder) {
  std::vector<std::string> out;
  auto stmt = db.prepare(
      "SELECT st.locator FROM source_tracks st JOIN sources s ON s.id = st.source_id "
      "WHERE s.kind = 'local-folder' AND s.locator = ?1 ORDER BY st.locator");
  if (!stmt) return out;
  stmt->bind(1, folder);
  while (true) {
    auto row = stmt->step();
    if (!row || !*row) break;
    out.push_back(stmt->column_text(0));
  }
  return out;
}

namespace {

void set_permission_override(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
  constexpr unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective = on ? (data[0].effective | (data[0].permitted & mask)) : (data[0].effective & ~mask);
  ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

}  // namespace

ObeyPermissions::ObeyPermissions() { set_permission_override(false); }
ObeyPermissions::~ObeyPermissions() { set_permission_override(true); }

}  // namespace melvo::sources::testing
