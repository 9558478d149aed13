#include "support/program_probes.h"

#include <thread>

#include "library/sqlite.h"
#include "support/process.h"

namespace melvo::test {

std::string query_text(const std::filesystem::path& file, const std::string& sql) {
  if (!std::filesystem::exists(file)) return {};
  auto db = library::Database::open(file.string(), library::OpenMode::ReadOnly);
  if (!db) return {};
  auto stmt = db->prepare(sql);
  if (!stmt) return {};
  auto row = stmt->step();
  return row && *row ? stmt->column_text(0) : std::string();
}

std::string playerctl(const QStringList& args) {
  const ProcessResult r = run_process(QStringLiteral("playerctl"), QStringList{"-p", "melvo"} + args, {}, 10000);
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return r.exit_code == 0 ? out : std::string();
}

}  // namespace melvo::test
