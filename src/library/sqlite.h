#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace melvo::library {

// How a database file is opened. Every connection belongs to one thread,
// so SQLite's own per-connection mutex is always left out.
enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

// How long a connection to the library waits for another connection's
// lock, another program's reader or writer included, before it fails.
inline constexpr int kBusyTimeoutMs = 2000;

// How long in all a write that the last moment of a task needs (the resume
// point at quit) keeps being tried again while another process holds its
// file, each try waiting the busy timeout: a reader may keep the file for
// a few seconds, yet a quit must not hang behind one that never lets go.
inline constexpr int kHeldFileRetryMs = 10000;

class Statement;

// One SQLite connection, closed when the object goes away.
class Database {
 public:
  Database();
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens a file (URI names allowed). A path with a NUL byte fails.
  static Result<Database> open(std::string_view path, OpenMode mode);

  bool is_open() const { return db_ != nullptr; }
  // SQLite quietly opens a file it may not write read-only.
  bool is_read_only() const;

  Status set_busy_timeout(int milliseconds);
  int busy_timeout() const;
  // How many times a call of this connection stopped waiting for another
  // connection's lock at the busy timeout: a write that failed while this
  // grew failed because the file was held, whatever the rollback after it
  // left as the connection's last error.
  std::uint64_t lock_waits_given_up() const;
  // From now on a statement of this connection stops with an interrupt
  // error (its transaction then rolls back) as soon as `stop` answers non-zero;
  // SQLite asks it every few thousand steps, on the connection's thread.
  // `stop` must outlive the connection or be replaced; null removes it.
  using StopCheck = int (*)(void* context);
  void stop_when(StopCheck stop, void* context);
  // Leaves the connection's checkpoints to another: after a commit that
  // leaves as many pages in the write-ahead log as SQLite's automatic
  // checkpoint waits for, `taker` hears of it on the committing thread
  // (inside the commit: it must neither block nor use this connection)
  // instead of this connection copying the log into the file then and
  // there, which after a large write of another connection takes hundreds
  // of milliseconds. Null gives the connection its automatic checkpoint
  // back. `taker` must outlive the connection or be replaced.
  class CheckpointTaker {
   public:
    virtual void checkpoint_wanted() = 0;

   protected:
    ~CheckpointTaker() = default;
  };
  void hand_off_checkpoints(CheckpointTaker* taker);
  // Lets another connection's long write make way for this connection's
  // writes: when a write of this connection finds the write lock held,
  // `other.way_wanted()` runs on this thread before the first wait (it may
  // wait, briefly, for the other write to let go), and `other.way_free()`
  // once a write of this connection ends (inside its commit: it must neither
  // block nor use this connection) or its wait gives up. The waits keep the
  // connection's busy timeout. Null takes it away. `other` must outlive the
  // connection or be replaced.
  class WayMaker {
   public:
    virtual void way_wanted() = 0;
    virtual void way_free() = 0;

   protected:
    ~WayMaker() = default;
  };
  void make_way_through(WayMaker* other);
  // Copies into the file what of the log no reader still needs, waiting
  // for no one (a passive checkpoint).
  Status checkpoint();
  // With `keep`, closing the connection leaves the write-ahead log as it
  // is, even as the file's last connection (which otherwise copies the log
  // into the file and deletes it): for a file not yet known to be one the
  // program may change.
  void keep_log_on_close(bool keep);
  // Runs one or more statements that return no rows of interest.
  Status exec(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);

  // The first column of the first row, for one-value queries.
  Result<std::int64_t> query_int(std::string_view sql);
  Result<std::string> query_text(std::string_view sql);
  // Generated columns included.
  Result<std::vector<std::string>> column_names(std::string_view table);

  // Rows the connection's last finished INSERT, UPDATE or DELETE changed.
  std::int64_t changes() const;
  // Every row the connection changed since it was opened.
  std::int64_t total_changes() const;
  // The rowid of the connection's last successful INSERT.
  std::int64_t last_insert_rowid() const;
  // Whether the connection holds a write transaction: what it reads there
  // may still be rolled back.
  bool in_write_transaction() const;

  // The connection's last error, prefixed with what was being done.
  Status error(std::string_view context) const;
  // Whether the connection's last failed call failed because another
  // connection, of this process or another, held the file's lock past the
  // busy timeout: what is worth trying again once the file is free.
  bool held_by_another() const;

 private:
  friend class Transaction;
  friend class PageCacheFor;
  friend Status register_search_function(Database& db);
  friend Result<bool> refresh_search_text(Database& db, int limit);
  // Tests that watch the connection's statements define this.
  friend struct DatabaseTestAccess;
  Result<Statement> first_row(std::string_view sql);
  explicit Database(sqlite3* db);
  sqlite3* db_ = nullptr;
  // The busy timeout, the way maker and the waits given up, where SQLite's
  // busy handler (wait_for_lock) finds them; on the heap so that a moved
  // connection keeps them.
  struct BusyWait;
  static int wait_for_lock(void* context, int tries);
  std::unique_ptr<BusyWait> busy_;
};

// One prepared statement. step() answers true while a row is ready.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in SQL.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::span<const std::uint8_t> blob);
  Statement& bind_null(int index);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind_null(index);
  }

  Result<bool> step();
  // Steps to the end, for statements that return no rows.
  Status run();
  // Steps through the rows, handing each to `fn`; a `fn` that returns bool
  // stops the walk by returning false. The first failing step is returned.
  template <typename Fn>
  Status for_each_row(Fn&& fn);
  // Column `column` of every remaining row, as text.
  Result<std::vector<std::string>> read_texts(int column = 0);
  // Every remaining row, its first columns read in order as `Cols...` (see
  // column<T>) into `Row{…}`: a struct whose members take them in order, or
  // std::tuple<Cols...> itself. The first failing step is returned.
  template <typename Row, typename... Cols>
  Result<std::vector<Row>> rows();
  template <typename... Cols>
  Result<std::vector<std::tuple<Cols...>>> tuples() {
    return rows<std::tuple<Cols...>, Cols...>();
  }
  void reset();

  // Whether the current row's column holds a NULL, a text or an integer.
  bool is_null(int column) const;
  bool is_text(int column) const;
  bool is_integer(int column) const;
  std::int64_t column_int(int column) const;
  double column_double(int column) const;
  std::string column_text(int column) const;
  // The same text without a copy, valid until the next step or reset.
  std::string_view column_view(int column) const;
  std::optional<std::string> column_optional_text(int column) const;
  std::optional<std::int64_t> column_optional_int(int column) const;
  std::vector<std::uint8_t> column_blob(int column) const;
  int column_count() const;
  // SQLITE_INTEGER, SQLITE_TEXT, … of the current row's column.
  int column_type(int column) const;
  // The current row's column as `T`: std::int64_t, double, bool (not 0),
  // std::string, a blob as std::vector<std::uint8_t>, or std::optional of
  // one of these, which a NULL leaves empty.
  template <typename T>
  T column(int column) const;
  // The current row's first columns, in order.
  template <typename... Cols>
  std::tuple<Cols...> read_row() const {
    return read_row<Cols...>(std::index_sequence_for<Cols...>{});
  }

 private:
  friend class Database;
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  template <typename... Cols, std::size_t... I>
  std::tuple<Cols...> read_row(std::index_sequence<I...>) const {
    return std::tuple<Cols...>(column<Cols>(static_cast<int>(I))...);
  }
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  int bind_error_ = 0;  // the first failed bind, reported by step()
};

template <typename Fn>
Status Statement::for_each_row(Fn&& fn) {
  for (;;) {
    auto more = step();
    if (!more) return more.status();
    if (!*more) return Status::ok();
    if constexpr (std::is_same_v<std::invoke_result_t<Fn&, const Statement&>, bool>) {
      if (!fn(static_cast<const Statement&>(*this))) return Status::ok();
    } else {
      fn(static_cast<const Statement&>(*this));
    }
  }
}

namespace detail {
template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <typename T>
T Statement::column(int column) const {
  if constexpr (detail::is_optional<T>::value) {
    if (is_null(column)) return std::nullopt;
    return this->column<typename T::value_type>(column);
  } else if constexpr (std::is_same_v<T, bool>) {
    return column_int(column) != 0;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return column_int(column);
  } else if constexpr (std::is_same_v<T, double>) {
    return column_double(column);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return column_text(column);
  } else {
    static_assert(std::is_same_v<T, std::vector<std::uint8_t>>, "no column reader for this type");
    return column_blob(column);
  }
}

template <typename Row, typename... Cols>
Result<std::vector<Row>> Statement::rows() {
  std::vector<Row> out;
  const Status read = for_each_row([&](const Statement& row) {
    std::apply([&](Cols&&... values) { out.push_back(Row{std::move(values)...}); }, row.read_row<Cols...>());
  });
  if (!read) return read;
  return out;
}

// BEGIN … COMMIT; rolled back when the object goes away uncommitted.
class Transaction {
 public:
  // `begin` is the statement that opens it. A transaction that may write
  // takes the write lock as it begins ("BEGIN IMMEDIATE", the default), so
  // that it waits, within the busy timeout, for another connection's write
  // to end: a deferred one that reads first and writes later is refused at
  // once when another connection writes meanwhile (SQLite asks no busy
  // handler there). Reads alone pass "BEGIN DEFERRED".
  static Result<Transaction> begin(Database& db, std::string_view begin = "BEGIN IMMEDIATE");
  ~Transaction();
  Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;

  Status commit();

 private:
  explicit Transaction(Database* db) : db_(db) {}
  Database* db_ = nullptr;
};

// Another page cache size for one long piece of work: a larger one for a
// scan or a large write on a connection whose usual cache is small, a
// smaller one for a walk of a whole table that would otherwise fill a
// large cache with pages nothing reads again. When the object goes the
// usual size comes back and the memory is given back.
class PageCacheFor {
 public:
  // Which usual sizes give way to `kib`.
  enum class Change { any, only_smaller };

  PageCacheFor(Database& db, std::int64_t kib);
  // The same for code that holds only the connection's handle (an SQL
  // function's); with `only_smaller` a usual cache no larger than `kib`
  // (in KiB, as the library's connections set theirs) stays as it is.
  PageCacheFor(sqlite3* db, std::int64_t kib, Change change = Change::any);
  ~PageCacheFor();
  PageCacheFor(const PageCacheFor&) = delete;
  PageCacheFor& operator=(const PageCacheFor&) = delete;

 private:
  sqlite3* db_;
  std::optional<std::int64_t> usual_;
};

}  // namespace melvo::library
