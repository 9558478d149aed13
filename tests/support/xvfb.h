#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QProcess>

#include "support/process.h"

namespace melvo::test {

// A private X server for one test: Xvfb without TCP, on a display number
// the server picks itself (-displayfd), so tests running side by side never
// meet. running() only once a client has been answered on it. While the
// object lives DISPLAY points at it; children that should draw there also
// need QT_QPA_PLATFORM=xcb (the test environment says offscreen).
class Xvfb {
 public:
  explicit Xvfb(int width = 1280, int height = 1024);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"

 private:
  std::unique_ptr<QProcess> server_;
  std::string display_;
  std::optional<std::string> previous_display_;
};

// On a loaded machine an X server now and then refuses a client's first
// connection. The client then ends at once with its "cannot open display"
// message, before it has done anything, so it is safe to start it again.

// Whether a client's standard error says it could not reach its display
// (Xlib's tools and Qt's xcb platform).
bool display_refused(const std::string& err);

// run_process for an X client, started again (three tries in all) while
// its display refuses it.
ProcessResult run_x_client(const QString& program, const QStringList& args = {}, const QStringList& extra_env = {},
                           int timeout_ms = 30000);

// Starts a program that stays on the display (`process` is set up by the
// caller, environment included), its standard error appended to
// `err_file`, and waits until `ready` holds. Started again while the
// display refuses it; false when it never got ready or ended otherwise.
bool start_x_client(QProcess& process, const QString& program, const QStringList& args,
                    const std::filesystem::path& err_file, const std::function<bool()>& ready,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A top-level window on the current DISPLAY as the X server sees it.
struct XWindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const XWindowGeometry&, const XWindowGeometry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const XWindowGeometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
  }
};

// The id of the first mapped window whose title is `title`, of process
// `pid` when it is above 0, or none (xdotool).
std::optional<std::string> find_x_window(const std::string& title, long long pid = 0);

// The top-level windows on the current DISPLAY, the one on top first.
// Without a window manager the X server's stacking order is what shows.
std::vector<std::string> x_windows_top_down();

// Where the window is and how large, or none when it cannot be asked
// (xwininfo, absolute coordinates).
std::optional<XWindowGeometry> x_window_geometry(const std::string& window_id);

// Moves and resizes the window as a window manager would (xdotool).
bool place_x_window(const std::string& window_id, const XWindowGeometry& geometry);

}  // namespace melvo::test
