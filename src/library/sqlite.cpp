#include "library/sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace melvo::library {
namespace {

int open_flags(OpenMode mode) {
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::ReadWriteCreate:
      return flags | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case OpenMode::ReadWrite:
      return flags | SQLITE_OPEN_READWRITE;
    case OpenMode::ReadOnly:
      return flags | SQLITE_OPEN_READONLY;
  }
  return flags;
}

Status failure(sqlite3* db, std::string_view context, int code) {
  std::string text(context);
  text += ": ";
  text += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return Status::failure(std::move(text));
}

}  // namespace

struct Database::BusyWait {
  int timeout_ms = 0;
  WayMaker* other = nullptr;
  std::uint64_t given_up = 0;
};

Database::Database() = default;

Database::Database(sqlite3* db) : db_(db), busy_(std::make_unique<BusyWait>()) {}

Database::~Database() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)), busy_(std::move(other.busy_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    busy_ = std::move(other.busy_);
  }
  return *this;
}

Result<Database> Database::open(std::string_view path, OpenMode mode) {
  if (path.find('\0') != std::string_view::npos) {
    return Result<Database>::failure("la ruta contiene un byte NUL");
  }
  const std::string c_path(path);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(c_path.c_str(), &db, open_flags(mode), nullptr);
  if (rc != SQLITE_OK) {
    Status error = failure(db, "open", rc);
    sqlite3_close_v2(db);
    return error;
  }
  sqlite3_extended_result_codes(db, 1);
  return Database(db);
}

namespace {

// SQLite's own busy timeout: growing sleeps, false once `timeout_ms` went
// by. The first retry, after the way maker was asked, comes at once.
bool sleep_before_retry(int timeout_ms, int tries) {
  static constexpr int kSleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const auto sleep_ms = [](int i) { return kSleepsMs[std::min<std::size_t>(i, std::size(kSleepsMs) - 1)]; };
  if (tries == 0) return true;
  int slept = 0;
  for (int i = 0; i < tries - 1; ++i) slept += sleep_ms(i);
  if (slept >= timeout_ms) return false;
  sqlite3_sleep(std::min(sleep_ms(tries - 1), timeout_ms - slept));
  return true;
}

}  // namespace

// The connection's own busy handler, in place of SQLite's timeout, so that
// a wait given up is counted (lock_waits_given_up) and the way maker asked.
int Database::wait_for_lock(void* context, int tries) {
  auto& wait = *static_cast<BusyWait*>(context);
  if (tries == 0 && wait.other != nullptr) wait.other->way_wanted();
  if (sleep_before_retry(wait.timeout_ms, tries)) return 1;
  ++wait.given_up;
  if (wait.other != nullptr) wait.other->way_free();
  return 0;
}

Status Database::set_busy_timeout(int milliseconds) {
  busy_->timeout_ms = milliseconds;
  if (sqlite3_busy_handler(db_, &wait_for_lock, busy_.get()) != SQLITE_OK) return error("busy_timeout");
  return Status::ok();
}

int Database::busy_timeout() const { return busy_ ? busy_->timeout_ms : 0; }

std::uint64_t Database::lock_waits_given_up() const { return busy_ ? busy_->given_up : 0; }

void Database::make_way_through(WayMaker* other) {
  busy_->other = other;
  sqlite3_busy_handler(db_, &wait_for_lock, busy_.get());
  if (other == nullptr) {
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    return;
  }
  sqlite3_commit_hook(
      db_,
      [](void* maker) {
        static_cast<WayMaker*>(maker)->way_free();
        return 0;
      },
      other);
  sqlite3_rollback_hook(
      db_, [](void* maker) { static_cast<WayMaker*>(maker)->way_free(); }, other);
}

void Database::stop_when(StopCheck stop, void* context) {
  constexpr int kStepsBetweenChecks = 4000;
  if (stop == nullptr) {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return;
  }
  sqlite3_progress_handler(db_, kStepsBetweenChecks, stop, context);
}

namespace {

// SQLite's own automatic checkpoint threshold, in pages.
constexpr int kCheckpointPages = 1000;

}  // namespace

void Database::hand_off_checkpoints(CheckpointTaker* taker) {
  if (taker == nullptr) {
    sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
    return;
  }
  sqlite3_wal_hook(
      db_,
      [](void* context, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<CheckpointTaker*>(context)->checkpoint_wanted();
        return SQLITE_OK;
      },
      taker);
}

Status Database::checkpoint() {
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) return error("checkpoint");
  return Status::ok();
}

void Database::keep_log_on_close(bool keep) {
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

Status Database::exec(std::string_view sql) {
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return Status::ok();
  std::string reason = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return Status::failure("exec: " + reason);
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return failure(db_, "prepare", rc);
  }
  return Statement(stmt, db_);
}

// Prepares and steps a one-value query to its first row.
Result<Statement> Database::first_row(std::string_view sql) {
  auto stmt = prepare(sql);
  if (!stmt) return stmt;
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return Result<Statement>::failure("query returned no row");
  return stmt;
}

Result<std::int64_t> Database::query_int(std::string_view sql) {
  auto stmt = first_row(sql);
  if (!stmt) return stmt.status();
  return stmt->column_int(0);
}

Result<std::string> Database::query_text(std::string_view sql) {
  auto stmt = first_row(sql);
  if (!stmt) return stmt.status();
  return stmt->column_text(0);
}

Result<std::vector<std::string>> Database::column_names(std::string_view table) {
  auto stmt = prepare("SELECT name FROM pragma_table_xinfo(?1)");
  if (!stmt) return stmt.status();
  stmt->bind(1, table);
  return stmt->read_texts();
}

bool Database::is_read_only() const { return sqlite3_db_readonly(db_, "main") == 1; }

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

std::int64_t Database::total_changes() const { return sqlite3_total_changes64(db_); }

bool Database::in_write_transaction() const { return sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE; }

std::int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

Status Database::error(std::string_view context) const { return failure(db_, context, SQLITE_ERROR); }

bool Database::held_by_another() const {
  const int rc = sqlite3_errcode(db_) & 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_), bind_error_(other.bind_error_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = other.db_;
    bind_error_ = other.bind_error_;
  }
  return *this;
}

namespace {
void keep_first_error(int& slot, int rc) {
  if (rc != SQLITE_OK && slot == SQLITE_OK) slot = rc;
}
}  // namespace

Statement& Statement::bind(int index, std::int64_t value) {
  keep_first_error(bind_error_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  keep_first_error(bind_error_,
                   sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> blob) {
  keep_first_error(bind_error_, sqlite3_bind_blob64(stmt_, index, blob.data(), blob.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind_null(int index) {
  keep_first_error(bind_error_, sqlite3_bind_null(stmt_, index));
  return *this;
}

Result<bool> Statement::step() {
  if (bind_error_ != SQLITE_OK) return failure(db_, "bind", bind_error_);
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return failure(db_, "step", rc);
}

Status Statement::run() {
  return for_each_row([](const Statement&) {});
}

Result<std::vector<std::string>> Statement::read_texts(int column) {
  std::vector<std::string> texts;
  if (Status s = for_each_row([&](const Statement& row) { texts.push_back(row.column_text(column)); }); !s) return s;
  return texts;
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bind_error_ = SQLITE_OK;
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
bool Statement::is_text(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_TEXT; }
bool Statement::is_integer(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

int Statement::column_type(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t Statement::column_int(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::column_double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::column_text(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string_view Statement::column_view(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::optional<std::string> Statement::column_optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return column_text(column);
}

std::optional<std::int64_t> Statement::column_optional_int(int column) const {
  if (is_null(column)) return std::nullopt;
  return column_int(column);
}

std::vector<std::uint8_t> Statement::column_blob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr || size <= 0) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

Result<Transaction> Transaction::begin(Database& db, std::string_view begin) {
  if (Status s = db.exec(begin); !s) return s;
  return Transaction(&db);
}

Transaction::~Transaction() {
  if (db_ != nullptr && sqlite3_get_autocommit(db_->db_) == 0) {
    (void)db_->exec("ROLLBACK");
  }
}

Status Transaction::commit() {
  Database* db = std::exchange(db_, nullptr);
  if (db == nullptr) return Status::failure("commit: no transaction");
  Status s = db->exec("COMMIT");
  if (!s && sqlite3_get_autocommit(db->db_) == 0) (void)db->exec("ROLLBACK");
  return s;
}

namespace {

void set_cache(sqlite3* db, const std::string& sql) { (void)sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

}  // namespace

PageCacheFor::PageCacheFor(Database& db, std::int64_t kib) : PageCacheFor(db.db_, kib) {}

PageCacheFor::PageCacheFor(sqlite3* db, std::int64_t kib, Change change) : db_(db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA cache_size", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    usual_ = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  if (usual_ && change == Change::only_smaller && *usual_ >= -kib) usual_.reset();
  if (usual_) set_cache(db_, "PRAGMA cache_size = " + std::to_string(-kib));
}

PageCacheFor::~PageCacheFor() {
  if (!usual_) return;
  set_cache(db_, "PRAGMA cache_size = " + std::to_string(*usual_));
  set_cache(db_, "PRAGMA shrink_memory");
}

}  // namespace melvo::library
