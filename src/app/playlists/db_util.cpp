#include "app/playlists/db_util.h"

#include <optional>

#include <QTimer>

#include "app/event_log.h"

namespace melvo::playlists {

namespace {
Result<library::Statement> prepared(library::Database& db, std::string_view sql,
                                    std::initializer_list<SqlValue> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt;
  int i = 1;
  for (const SqlValue& v : values) {
    if (const auto* n = std::get_if<std::int64_t>(&v))
      stmt->bind(i++, *n);
    else
      stmt->bind(i++, std::get<std::string_view>(v));
  }
  return stmt;
}
}  // namespace

Result<std::int64_t> execute(library::Database& db, std::string_view sql, std::initializer_list<SqlValue> values) {
  auto stmt = prepared(db, sql, values);
  if (!stmt) return stmt.status();
  if (Status s = stmt->run(); !s) return s;
  return db.changes();
}

Result<std::optional<std::int64_t>> query_optional_int(library::Database& db, std::string_view sql,
                                                       std::initializer_list<SqlValue> values) {
  auto stmt = prepared(db, sql, values);
  if (!stmt) return stmt.status();
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row || stmt->is_null(0)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(stmt->column_int(0));
}

const char* failure_notice(const WriteEnd& end, const char* own) { return end.held ? kLibraryBusy : own; }

void log_write_failure(const library::Database* db, const WriteEnd& end) {
  using app::ErrorCause;
  const ErrorCause cause = db == nullptr ? ErrorCause::no_library
                           : end.held    ? ErrorCause::library_busy
                                         : ErrorCause::database_error;
  (void)app::log_error_code(app::ErrorCode::library_write_failed, cause);
}

namespace {
// How long one try waits for the lock: well inside a frame.
constexpr int kTryWaitMs = 5;
// The pause between tries, in which the window draws and answers.
constexpr int kRetryMs = 20;
}  // namespace

WaitingWrites::WaitingWrites(library::Database* db) : db_(db), retry_(std::make_unique<QTimer>()) {
  retry_->setSingleShot(true);
  retry_->setInterval(kRetryMs);
  QObject::connect(retry_.get(), &QTimer::timeout, [this] { try_waiting(true); });
}

WaitingWrites::~WaitingWrites() {
  retry_->stop();
  for (Pending& p : pending_) (void)p.attempt(true);
}

void WaitingWrites::push(std::function<Told(bool last)> attempt) {
  pending_.push_back(Pending{std::move(attempt), std::chrono::steady_clock::now()});
  // Behind a waiting write, or given by a telling: its turn comes in order.
  if (trying_ || retry_->isActive()) return;
  try_waiting(false);
}

void WaitingWrites::try_waiting(bool late) {
  trying_ = true;
  const int usual = db_->busy_timeout();
  while (!pending_.empty()) {
    const bool last = std::chrono::steady_clock::now() - pending_.front().given >= std::chrono::milliseconds(usual);
    (void)db_->set_busy_timeout(std::min(usual, kTryWaitMs));
    Told told = pending_.front().attempt(last);
    (void)db_->set_busy_timeout(usual);
    if (!told) {
      retry_->start();
      break;
    }
    pending_.pop_front();
    // A telling may give a new write: it waits behind the ones here.
    if (late && deliver_) {
      deliver_(std::move(*told));
    } else {
      (*told)();
    }
    // Those given after the first were given while it waited.
    late = true;
  }
  trying_ = false;
}

}  // namespace melvo::playlists
