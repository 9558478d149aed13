#include "library/integrity.h"

#include "library/sqlite.h"

namespace melvo::library {

Result<std::string> quick_check(const std::filesystem::path& file) {
  auto db = Database::open(file.native(), OpenMode::ReadOnly);
  if (!db) return db.status();
  if (Status s = db->set_busy_timeout(kBusyTimeoutMs); !s) return s;
  return db->query_text("PRAGMA quick_check(1)");
}

}  // namespace melvo::library
