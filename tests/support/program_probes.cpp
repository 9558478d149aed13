#include "support/program_probes.h"

#include <thread>

#include "library/sqlite.h"
#include "support/process.h"

namespace melvo::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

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
