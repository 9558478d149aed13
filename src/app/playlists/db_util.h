#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "library/sqlite.h"
#include "util/status.h"

class QTimer;

namespace melvo::playlists {

// One bound value: integers and texts.
using SqlValue = std::variant<std::int64_t, std::string_view>;

// Runs one statement with ?1, ?2, … bound in order; answers the rows it changed.
Result<std::int64_t> execute(library::Database& db, std::string_view sql, std::initializer_list<SqlValue> values);
// The first column of the first row as an integer; none without a row.
Result<std::optional<std::int64_t>> query_optional_int(library::Database& db, std::string_view sql,
                                                       std::initializer_list<SqlValue> values);

// What a user's write that another connection kept from the library is
// told as, whatever the action: the user's input was not at fault.
inline constexpr const char* kLibraryBusy = "La biblioteca está ocupada; vuelve a intentarlo en unos segundos";

// How a write of the window's connection ended, for its telling.
struct WriteEnd {
  // Another connection (another program's included) held the library's
  // lock the whole wait.
  bool held = false;
};
// The notice of a failed write: the busy library's when it was held,
// else the action's own.
const char* failure_notice(const WriteEnd& end, const char* own);
// Logs library_write_failed with its cause: the busy library, no library
// (`db` null) or another refusal of the database.
void log_write_failure(const library::Database* db, const WriteEnd& end);

// The answer of a write that tells only whether it was made: true, or its
// failure.
inline Result<bool> made(Status status) {
  if (!status) return status;
  return true;
}

// The window's writes that another program holding the library may keep
// waiting, without keeping the window waiting: each try waits for the
// lock a few milliseconds at most, and while the lock stays held the write
// is tried again from the event loop, the window drawing and answering in
// between, until the connection's busy timeout has gone by since it was
// given. Writes keep their order: one given while another waits goes after
// it. Each is told once: at once when its first try settles it, else
// through the delivery (which runs it the way the window's callbacks run).
// For the thread that made it, over a connection of that thread (null
// without a library: each write is told its failure at once).
class WaitingWrites {
 public:
  using Delivery = std::function<void(std::function<void()> tell)>;
  template <typename T>
  using Write = std::function<Result<T>(library::Database&)>;
  template <typename T>
  using Tell = std::function<void(Result<T>, WriteEnd)>;

  explicit WaitingWrites(library::Database* db);
  // A write still waiting is tried once more, with the usual wait, and
  // told nothing: nobody is left to tell, but the change is not lost.
  ~WaitingWrites();
  WaitingWrites(const WaitingWrites&) = delete;
  WaitingWrites& operator=(const WaitingWrites&) = delete;

  void set_delivery(Delivery deliver) { deliver_ = std::move(deliver); }

  template <typename T>
  void run(Write<T> write, Tell<T> tell) {
    if (db_ == nullptr) return tell(Result<T>::failure("no library"), WriteEnd{});
    push([db = db_, write = std::move(write), tell = std::move(tell)](bool last) -> Told {
      const std::uint64_t given_up = db->lock_waits_given_up();
      auto result = std::make_shared<Result<T>>(write(*db));
      const WriteEnd end{!*result && db->lock_waits_given_up() != given_up};
      if (end.held && !last) return std::nullopt;
      return [tell, result, end] { tell(std::move(*result), end); };
    });
  }

 private:
  // One try of a write: none while the lock is held and its time is not
  // up, else how to tell its answer.
  using Told = std::optional<std::function<void()>>;
  struct Pending {
    std::function<Told(bool last)> attempt;
    std::chrono::steady_clock::time_point given;
  };
  void push(std::function<Told(bool last)> attempt);
  // Tries the waiting writes in order until one is still held.
  void try_waiting(bool late);

  library::Database* db_;
  std::deque<Pending> pending_;
  bool trying_ = false;
  std::unique_ptr<QTimer> retry_;
  Delivery deliver_;
};

}  // namespace melvo::playlists
