#pragma once

// What the benchmarks of the real program share: a generated collection to
// index, a look into the library file it writes, and a wait for the
// program to go quiet.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <QProcess>
#include <QStringList>

#include "support/session_bus.h"
#include "support/xvfb.h"

namespace melvo::bench {

// Folders of 100 one-second files in the four formats; each folder gets an
// album, artist and genre of its own, so the catalog has as many albums as
// folders rather than one. Reused when `music` already holds `files` of them.
void make_collection(const std::filesystem::path& music, int files);

// The number of rows in the library's track table, or -1 while it cannot
// be read.
long long library_tracks(const std::filesystem::path& db_file);

// User and system CPU ticks of a process so far; -1 once it is gone.
long long cpu_ticks(pid_t pid);

// Waits while the Qt event loop of this process keeps running.
void sleep_pumping(std::chrono::milliseconds d);

// Waits until the process used less than 2 % of one core in each of three
// seconds in a row.
bool wait_quiet(pid_t pid, std::chrono::seconds timeout);

// The real program on a private session bus and X server of its own, ended
// (terminated, then killed if it lingers) when this goes.
class RunningProgram {
 public:
  RunningProgram() = default;
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Starts `program` with `args` (standard error appended to `errors`) and
  // waits for its window; false, said on standard error, when the bus or
  // the server did not start or the window never appeared.
  bool start(const std::string& program, const QStringList& args, const std::filesystem::path& errors);
  // Ends the program (terminated, then killed if it lingers); the
  // destructor does it too.
  void stop();
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  bool running() const { return process_.state() == QProcess::Running; }

 private:
  melvo::test::SessionBus bus_;
  melvo::test::Xvfb display_;
  QProcess process_;
};

}  // namespace melvo::bench
