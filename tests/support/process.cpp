#include "support/process.h"

#include <sstream>
#include <string>
#include <thread>

#include <QElapsedTimer>

#include "support/test_dirs.h"

namespace melvo::test {

QProcessEnvironment child_environment(const QStringList& extra_env) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& entry : extra_env) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0) {
      env.remove(entry);
    } else {
      env.insert(entry.left(eq), entry.mid(eq + 1));
    }
  }
  return env;
}

ProcessResult run_process(const QString& program, const QStringList& args, const QStringList& extra_env,
                          int timeout_ms) {
  QProcess p;
  p.setProcessEnvironment(child_environment(extra_env));
  p.start(program, args);
  ProcessResult r;
  if (!p.waitForStarted(timeout_ms)) return r;
  p.closeWriteChannel();
  r.finished = p.waitForFinished(timeout_ms);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

bool wait_for_output(QProcess& process, const std::string& needle, std::string& buffer, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (buffer.find(needle) == std::string::npos) {
    const qint64 left = timeout_ms - clock.elapsed();
    if (left <= 0) return false;
    if (!process.waitForReadyRead(static_cast<int>(left))) {
      if (process.state() == QProcess::NotRunning) {
        buffer += process.readAllStandardOutput().toStdString();
        return buffer.find(needle) != std::string::npos;
      }
      continue;
    }
    buffer += process.readAllStandardOutput().toStdString();
  }
  return true;
}

bool catches_signal(qint64 pid, int signal) {
  std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  return false;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

HeldSqliteFile::HeldSqliteFile(const std::filesystem::path& file, const std::string& sql, double seconds)
    : process_(std::make_unique<QProcess>()) {
  // -bail: a statement that fails ends the shell before it says it holds.
  process_->start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QString::fromStdString(file.string())});
  if (!process_->waitForStarted(10000)) {
    error_ = "sqlite3 did not start";
    return;
  }
  const std::string script = ".timeout 10000\n" + sql + ";\n.print held\n.shell sleep " + std::to_string(seconds) +
                             "\nCOMMIT;\n.print ended\n.quit\n";
  process_->write(script.data(), static_cast<qint64>(script.size()));
  process_->closeWriteChannel();
  std::string out;
  holding_ = wait_for_output(*process_, "held", out, 20000);
  if (!holding_) {
    process_->waitForFinished(5000);
    error_ = process_->readAllStandardError().toStdString();
  }
}

HeldSqliteFile::~HeldSqliteFile() {
  if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(30000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

bool HeldSqliteFile::wait_for_end(int timeout_ms) {
  if (!holding_) return false;
  std::string out;
  const bool ended = wait_for_output(*process_, "ended", out, timeout_ms);
  // An event loop run meanwhile may have seen the end already, after
  // which waitForFinished answers false.
  const bool finished = process_->state() == QProcess::NotRunning || process_->waitForFinished(timeout_ms);
  return ended && finished && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
}

}  // namespace melvo::test
