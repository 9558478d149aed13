#include "support/xvfb.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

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

constexpr int kTries = 3;

}  // namespace

Xvfb::Xvfb(int width, int height) : server_(std::make_unique<QProcess>()) {
  if (const char* prev = std::getenv("DISPLAY")) previous_display_ = prev;
  // -displayfd 1: the server writes the number it chose to standard output
  // once it accepts clients, so no display number is guessed. -noreset: by
  // default the server starts over each time its last client leaves (after
  // the readiness probe below, after each short xdotool run), and a client
  // that connects while it does is refused now and then, more often on a
  // loaded machine.
  server_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(width).arg(height)});
  std::string out;
  if (!server_->waitForStarted(10000) || !wait_for_output(*server_, "\n", out, 30000)) return;
  const std::string display = ":" + out.substr(0, out.find('\n'));
  set_env("DISPLAY", display);
  // The number comes once the server listens; a loaded machine may still
  // keep it from answering for a while, and a client started before it
  // does gives up at once.
  if (eventually([] { return run_process(QStringLiteral("xdpyinfo"), {}, {}, 10000).exit_code == 0; },
                 std::chrono::seconds(30))) {
    display_ = display;
  }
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

bool display_refused(const std::string& err) {
  // Xlib: "unable to open display", "Can't open display"; Qt's xcb
  // platform: "could not connect to display", then its fatal
  // "no Qt platform plugin could be initialized" (the first line is
  // silenced by the tests' logging rules). Melvo looks for its display
  // before Qt does and then says only that it could not start in this
  // graphical session; its other start-up failures give the same line, and
  // they fail again on the next try.
  QString text = QString::fromStdString(err).toLower();
  return text.contains(QLatin1String("open display")) || text.contains(QLatin1String("connect to display")) ||
         text.contains(QLatin1String("no qt platform plugin could be initialized")) ||
         text.contains(QStringLiteral("revisa la sesión gráfica"));
}

ProcessResult run_x_client(const QString& program, const QStringList& args, const QStringList& extra_env,
                           int timeout_ms) {
  ProcessResult r;
  for (int i = 0; i < kTries; ++i) {
    r = run_process(program, args, extra_env, timeout_ms);
    if (!r.finished || r.exit_code == 0 || !display_refused(r.err)) break;
  }
  return r;
}

bool start_x_client(QProcess& process, const QString& program, const QStringList& args,
                    const std::filesystem::path& err_file, const std::function<bool()>& ready,
                    std::chrono::milliseconds timeout) {
  const QString err_name = QString::fromStdString(err_file.string());
  for (int i = 0; i < kTries; ++i) {
    const std::size_t before = read_file(err_file).size();
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setStandardErrorFile(err_name, QIODevice::Append);
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
      std::cerr << program.toStdString() << " could not be started: " << process.errorString().toStdString() << "\n";
      return false;
    }
    // waitForFinished(1) also takes note of an end, which state() alone
    // does not without an event loop.
    bool ended = false;
    if (eventually([&] { return ready() || (ended = process.waitForFinished(1)); }, timeout) && !ended) return true;
    if (!ended) {
      std::cerr << program.toStdString() << " did not get ready in time\n";
      return false;
    }
    std::cerr << program.toStdString() << " ended before it was ready: "
              << (process.exitStatus() == QProcess::NormalExit ? "exit code " + std::to_string(process.exitCode())
                                                               : std::string("crashed"))
              << "\n";
    if (!display_refused(read_file(err_file).substr(before))) return false;
  }
  return false;
}

std::optional<std::string> find_x_window(const std::string& title, long long pid) {
  QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
  if (pid > 0) args << QStringLiteral("--pid") << QString::number(pid);
  args << QStringLiteral("--name") << QStringLiteral("^%1$").arg(QString::fromStdString(title));
  const ProcessResult found = run_x_client(QStringLiteral("xdotool"), args, {}, 10000);
  if (found.exit_code != 0) return std::nullopt;
  // xdotool's name pattern has let the playback notice ("Melvo · Aviso de
  // reproducción") through for "Melvo", listed before the main window: only
  // a window whose title reads exactly so is the one asked for.
  std::istringstream ids(found.out);
  for (std::string id; std::getline(ids, id);) {
    if (id.empty()) continue;
    const ProcessResult name = run_x_client(QStringLiteral("xdotool"),
                                            {QStringLiteral("getwindowname"), QString::fromStdString(id)}, {}, 10000);
    if (first_line(name) == title) return id;
  }
  return std::nullopt;
}

std::vector<std::string> x_windows_top_down() {
  // xwininfo lists the root's children from the top of the stack down, in
  // hexadecimal; xdotool speaks decimal.
  const ProcessResult r =
      run_x_client(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, {}, 10000);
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
      run_x_client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromStdString(window_id)}, {}, 10000);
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
  const ProcessResult size = run_x_client(QStringLiteral("xdotool"),
                                          {QStringLiteral("windowsize"), QStringLiteral("--sync"), id,
                                           QString::number(geometry.width), QString::number(geometry.height)},
                                          {}, 10000);
  const ProcessResult move = run_x_client(QStringLiteral("xdotool"),
                                          {QStringLiteral("windowmove"), QStringLiteral("--sync"), id,
                                           QString::number(geometry.x), QString::number(geometry.y)},
                                          {}, 10000);
  return size.exit_code == 0 && move.exit_code == 0;
}

}  // namespace melvo::test
