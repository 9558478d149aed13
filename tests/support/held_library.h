#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "library/sqlite.h"
#include "support/process.h"

// The window's writes beside another program that holds the library's
// write lock (a user's sqlite3, a backup tool), for the suites that drive
// the window's writes: the helpers link nothing of their own.
namespace melvo::test {

// Whether another connection would find the write lock taken right now.
inline bool write_lock_taken(const std::filesystem::path& file) {
  auto other = library::Database::open(file.string(), library::OpenMode::ReadWrite);
  if (!other) return false;
  const bool taken = !other->exec("BEGIN IMMEDIATE").is_ok();
  if (!taken) (void)other->exec("ROLLBACK");
  return taken;
}

// Runs `give` (the user's writes) while `seconds` of another program's
// write hold `file`, then the event loop until `told` holds. Answers
// whether the loop served a closure posted after `give` while that write
// still held the lock.
inline bool beside_a_writer(const std::filesystem::path& file, double seconds, const std::function<void()>& give,
                            const std::function<bool()>& told) {
  HeldSqliteFile other(file, "BEGIN IMMEDIATE; INSERT INTO tracks(local_path, title) VALUES ('/otro.mp3', 'Otro')",
                       seconds);
  EXPECT_TRUE(other.holding()) << other.error();
  give();
  bool served_while_held = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { served_while_held = write_lock_taken(file); }, Qt::QueuedConnection);
  EXPECT_TRUE(eventually(
      [&] {
        QCoreApplication::processEvents();
        return told();
      },
      std::chrono::seconds(30)));
  EXPECT_TRUE(other.wait_for_end());
  return served_while_held;
}

// How many lines an event log holds, and how many of them are a write
// failure whose cause is the busy library.
inline std::pair<long, long> lines_and_busy(const std::string& log) {
  long busy = 0;
  for (auto at = log.find(" library_write_failed library_busy\n"); at != std::string::npos;
       at = log.find(" library_write_failed library_busy\n", at + 1))
    ++busy;
  return {static_cast<long>(std::count(log.begin(), log.end(), '\n')), busy};
}

}  // namespace melvo::test
