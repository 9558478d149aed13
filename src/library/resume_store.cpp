#include "library/resume_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <system_error>

#include "library/search.h"
#include "library/sqlite.h"

namespace melvo::library {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS playback_resume (singleton INTEGER PRIMARY KEY CHECK(singleton=1), path TEXT NOT "
    "NULL, position_ms INTEGER NOT NULL, duration_ms INTEGER, title TEXT NOT NULL, artist TEXT NOT NULL)";

constexpr const char* kUpsert =
    "INSERT INTO playback_resume VALUES (1,?1,?2,?3,?4,?5) ON CONFLICT(singleton) DO UPDATE SET "
    "path=excluded.path, position_ms=excluded.position_ms, duration_ms=excluded.duration_ms, "
    "title=excluded.title, artist=excluded.artist";

constexpr const char* kSelect =
    "SELECT path, position_ms, duration_ms, title, artist FROM playback_resume WHERE singleton=1";

}  // namespace

Status write_resume_point(const std::filesystem::path& file, const ResumePoint& point) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return Status::failure(ec.message());
  auto db = Database::open(file.native(), OpenMode::ReadWriteCreate);
  if (!db) return db.status();
  if (Status s = db->set_busy_timeout(0); !s) return s;
  if (Status s = db->exec(kCreateTable); !s) return s;
  if (!valid_utf8(point.path)) return Status::failure("la ruta de la pista no es UTF-8 válido");
  auto upsert = db->prepare(kUpsert);
  if (!upsert) return upsert.status();
  upsert->bind(1, point.path)
      .bind(2, point.position_ms)
      .bind(3, point.duration_ms)
      .bind(4, point.title)
      .bind(5, point.artist);
  return upsert->run();
}

Result<std::optional<ResumePoint>> read_resume_point(const std::filesystem::path& file) {
  using Outcome = Result<std::optional<ResumePoint>>;
  struct stat metadata {};
  if (::stat(file.c_str(), &metadata) != 0) return std::optional<ResumePoint>{};
  auto db = Database::open(file.native(), OpenMode::ReadOnly);
  if (!db) return db.status();
  if (Status s = db->set_busy_timeout(0); !s) return s;
  auto select = db->prepare(kSelect);
  if (!select) return select.status();
  auto row = select->step();
  if (!row) return row.status();
  if (!*row) return std::optional<ResumePoint>{};

  const auto typed = [&](int column, int type, bool nullable) {
    const int actual = select->column_type(column);
    return actual == type || (nullable && actual == SQLITE_NULL);
  };
  if (!typed(0, SQLITE_TEXT, false) || !typed(1, SQLITE_INTEGER, false) || !typed(2, SQLITE_INTEGER, true) ||
      !typed(3, SQLITE_TEXT, false) || !typed(4, SQLITE_TEXT, false)) {
    return Outcome::failure("playback_resume: valor de tipo inesperado");
  }
  ResumePoint point;
  point.path = select->column_text(0);
  point.position_ms = select->column_int(1);
  point.duration_ms = select->column_optional_int(2);
  point.title = select->column_text(3);
  point.artist = select->column_text(4);
  return std::optional<ResumePoint>(std::move(point));
}

}  // namespace melvo::library
