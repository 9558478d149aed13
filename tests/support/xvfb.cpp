#include "support/xvfb.h"

#include <cstdlib>
#include <sstream>

#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

// The number after `label` in xwininfo's output, or none.
std::optional<int> field(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(text.substr(at + label.size()));
  int value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// The first line of a successful run's output, or none.
std::optional<std::string> first_line(const ProcessResult& r) {
  if (r.exit_code != 0 || r.out.empty()) return std::nullopt;
  return r.out.substr(0, r.out.find('\n'));
}

}  // namespace

Xvfb::Xvfb(int width, int height) : server_(std::make_unique<QProcess>()) {
  if (const char* prev = std::getenv("DISPLAY")) previous_display_ = prev;
  // -displayfd 1: the server writes the number it chose to standard output
  // once it accepts clients, so no display number is guessed.
  server_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(width).arg(height)});
  std::string out;
  if (!server_->waitForStarted(5000) || !wait_for_output(*server_, "\n", out, 10000)) return;
  display_ = ":" + out.substr(0, out.find('\n'));
  set_env("DISPLAY", display_);
}

Xvfb::~Xvfb() {
  if (server_->state() != QProcess::NotRunning) {
    server_->terminate();
    if (!server_->waitForFinished(3000)) {
      server_->kill();
      server_->waitForFinished(3000);
    }
  }
  if (previous_display_) {
    set_env("DISPLAY", *previous_display_);
  } else {
    unset_env("DISPLAY");
  }
}

std::optional<std::string> find_x_window(const std::string& title, long long pid) {
  QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
  if (pid > 0) args << QStringLiteral("--pid") << QString::number(pid);
  args << QStringLiteral("--name") << QStringLiteral("^%1$").arg(QString::fromStdString(title));
  return first_line(run_process(QStringLiteral("xdotool"), args, {}, 10000));
}

std::vector<std::string> x_windows_top_down() {
  // xwininfo lists the root's children from the top of the stack down, in
  // hexadecimal; xdotool speaks decimal.
  const ProcessResult r =
      run_process(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, {}, 10000);
  std::vector<std::string> ids;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("0x");
    if (at == std::string::npos || line.find_first_not_of(' ') != at) continue;
    ids.push_back(std::to_string(std::stoull(line.substr(at), nullptr, 16)));
  }
  return ids;
}

std::optional<XWindowGeometry> x_window_geometry(const std::string& window_id) {
  const ProcessResult r =
      run_process(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromStdString(window_id)}, {}, 10000);
  if (r.exit_code != 0) return std::nullopt;
  const auto x = field(r.out, "Absolute upper-left X:");
  const auto y = field(r.out, "Absolute upper-left Y:");
  const auto w = field(r.out, "Width:");
  const auto h = field(r.out, "Height:");
  if (!x || !y || !w || !h) return std::nullopt;
  return XWindowGeometry{*x, *y, *w, *h};
}

bool place_x_window(const std::string& window_id, const XWindowGeometry& geometry) {
  const QString id = QString::fromStdString(window_id);
  const ProcessResult size = run_process(
      QStringLiteral("xdotool"),
      {QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::number(geometry.width),
       QString::number(geometry.height)},
      {}, 10000);
  const ProcessResult move = run_process(
      QStringLiteral("xdotool"),
      {QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QString::number(geometry.x),
       QString::number(geometry.y)},
      {}, 10000);
  return size.exit_code == 0 && move.exit_code == 0;
}

}  // namespace melvo::test
