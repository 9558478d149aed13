#pragma once

// The floating connection: a Wayland connection of our own, next to Qt's,
// on which the compact player and the playback notice are layer surfaces.
// It exists for the whole run or not at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/floating/cursor.h"
#include "platform/linux/floating/records.h"
#include "platform/linux/floating/surface.h"

class QWindow;
struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_registry;

namespace melvo::floating {

class FloatingConnection : public std::enable_shared_from_this<FloatingConnection> {
 public:
  ~FloatingConnection();
  FloatingConnection(const FloatingConnection&) = delete;
  FloatingConnection& operator=(const FloatingConnection&) = delete;

  // Connects to the compositor named by the environment (or `display_name`)
  // and binds the globals. Nothing when the compositor lacks wl_compositor,
  // wl_shm, the layer shell or any output; nothing is logged then.
  static std::shared_ptr<FloatingConnection> open(const char* display_name = nullptr);

  wl_display* display() const { return display_; }
  FloatingState& state() { return state_; }
  const FloatingState& state() const { return state_; }
  const OutputInfo& default_output() const { return default_output_; }

  // Every floating window made on this connection, in creation order; gone
  // ones stay as empty entries so keys are never reused.
  const std::vector<QPointer<FloatingSurface>>& surfaces() const { return surfaces_; }
  std::uint64_t next_key() const { return surfaces_.size(); }
  void add_surface(FloatingSurface* surface) { surfaces_.emplace_back(surface); }

  // A copy of the output named `name`, else of the first output, else of
  // the output known at start-up.
  OutputInfo choose_output(const std::optional<std::string>& name) const;

  // From the first window shown on: the connection is read whenever the
  // compositor sent something, and before the event loop sleeps what was
  // asked of the compositor is sent and the windows whose frame is due are
  // drawn. Nothing runs while nothing comes and nothing changes. Once the
  // connection failed it is no longer read, and a window shown then is
  // reported as failing.
  void watch();
  // Whether the connection is read as it has data.
  bool watching() const;

  // Records a failure of the floating surfaces: logged once per streak of
  // failures, again after a frame succeeded or a window was shown anew.
  void report_failure();
  void end_failure_streak() { failing_ = false; }
  void set_failure_logger(std::function<void()> logger) { log_failure_ = std::move(logger); }

  // Sends what was asked so far; what the socket does not take yet goes
  // once it can.
  void flush();
  // A wl_display.sync on the floating queue, whose done comes after every
  // event the compositor sent before it had the requests so far.
  wl_callback* sync();

  // Shows a cursor shape for the pointer that entered with `serial`, at the
  // buffer scale of the surface it entered.
  void show_cursor(std::uint32_t serial, std::uint32_t shape, std::int32_t scale) {
    cursor_->show(state_, serial, shape, scale);
  }
  // The buffer scale of a window's surface; 1 for a key of no window.
  std::int32_t scale_of(std::uint64_t key) const;

  // Sees the events read, in the order the compositor sent them, before the
  // windows get them; it may change them. Tests stand in there for the ways
  // other compositors report input.
  void set_events_read_hook(std::function<void(std::vector<FloatingEvent>&)> hook) {
    events_read_hook_ = std::move(hook);
  }

 private:
  FloatingConnection() = default;
  bool dispatch_pending();
  // The socket has data: reads it into the queue and serves the windows.
  void read_events();
  // The event loop is about to sleep.
  void before_sleep();
  // Hands the events read to the windows, draws the frames that are due and
  // sends the requests that made.
  void serve();
  // A window that is shown, drawable, and changed since its last frame,
  // with a buffer the compositor does not hold.
  bool frame_due() const;
  void fail();

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  FloatingState state_;
  // Dropped first when the connection goes: its theme and surface are
  // objects of the connection.
  std::unique_ptr<CursorImages> cursor_ = std::make_unique<CursorImages>();
  OutputInfo default_output_;
  std::vector<QPointer<FloatingSurface>> surfaces_;
  // Owned by the application object when there is one, so they go with
  // the event loop even when the connection outlives it.
  QPointer<QSocketNotifier> reader_;
  QPointer<QSocketNotifier> writer_;
  // After a frame failed, the next try waits for this.
  QPointer<QTimer> retry_;
  bool serve_posted_ = false;
  std::function<void()> log_failure_;
  std::function<void(std::vector<FloatingEvent>&)> events_read_hook_;
  bool failing_ = false;
};

// The window kind the next window adapter is made for; 0 except while the
// compact player or the notice is being made.
FloatingKind& pending_kind();

// Sets the pending kind for one scope and puts the old one back.
class PendingKindScope {
 public:
  explicit PendingKindScope(FloatingKind kind) : saved_(pending_kind()) { pending_kind() = kind; }
  ~PendingKindScope() { pending_kind() = saved_; }
  PendingKindScope(const PendingKindScope&) = delete;
  PendingKindScope& operator=(const PendingKindScope&) = delete;

 private:
  FloatingKind saved_;
};

// Chooses, for a window about to be made, between a layer surface and an
// ordinary window, by the pending kind.
class FloatingPlatform {
 public:
  explicit FloatingPlatform(std::shared_ptr<FloatingConnection> connection) : connection_(std::move(connection)) {}
  // A new floating surface, or nothing when the window is to be an
  // ordinary Qt window (kind 0, or a compact player with a layer shell
  // older than version 4).
  std::unique_ptr<FloatingSurface> create_window_adapter();
  const std::shared_ptr<FloatingConnection>& connection() const { return connection_; }

 private:
  std::shared_ptr<FloatingConnection> connection_;
};

// Start-up: in a Wayland session, opens the floating connection and
// installs the floating platform; failures leave ordinary windows, without
// a log line. `log_failure` later writes the floating_surface_failed event.
void connect(std::function<void()> log_failure);
// Installs a platform over an already open connection (also for tests).
void install(std::shared_ptr<FloatingConnection> connection);
// The platform installed at start-up, or none.
FloatingPlatform* platform();
std::shared_ptr<FloatingConnection> connection();

// The floating surface that serves a Qt window, or none (ordinary windows,
// and everything when there is no floating connection).
FloatingSurface* surface_for_window(const QWindow* window);

}  // namespace melvo::floating
