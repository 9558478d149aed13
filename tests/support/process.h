#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QProcess>
#include <QStringList>

namespace melvo::test {

struct ProcessResult {
  bool finished = false;  // false: killed after the time-out
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end (killed after `timeout_ms`), with the test's
// current environment plus `extra_env` ("NAME=value"; "NAME" alone unsets).
ProcessResult run_process(const QString& program, const QStringList& args = {}, const QStringList& extra_env = {},
                          int timeout_ms = 30000);

// Environment for a child: the current one changed by `extra_env` as above.
QProcessEnvironment child_environment(const QStringList& extra_env);

// Reads standard output until it holds `needle` (which is then consumed
// from `buffer`'s point of view: `buffer` keeps everything read so far).
bool wait_for_output(QProcess& process, const std::string& needle, std::string& buffer, int timeout_ms = 10000);

// Whether a running process has its own handler for `signal` in place
// (from /proc): sent before, the signal would end it by its default action.
bool catches_signal(qint64 pid, int signal);

// Polls `condition` every 50 ms until it holds; false after `timeout`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Another program holding an SQLite file, as a user's sqlite3 or a backup
// tool does: the sqlite3 shell runs `sql` on `file` (a "BEGIN; SELECT …"
// reader, a "BEGIN IMMEDIATE; …" writer, in the journal mode the file
// has), keeps that transaction for `seconds`, then commits and ends. The
// constructor returns once the transaction holds its lock (or failed).
class HeldSqliteFile {
 public:
  HeldSqliteFile(const std::filesystem::path& file, const std::string& sql, double seconds);
  ~HeldSqliteFile();
  HeldSqliteFile(const HeldSqliteFile&) = delete;
  HeldSqliteFile& operator=(const HeldSqliteFile&) = delete;

  // False when the shell could not take the lock (its message in `error`).
  bool holding() const { return holding_; }
  const std::string& error() const { return error_; }
  // Waits for the commit and the shell's end; true when both came.
  bool wait_for_end(int timeout_ms = 30000);

 private:
  std::unique_ptr<QProcess> process_;
  bool holding_ = false;
  std::string error_;
};

}  // namespace melvo::test
