#pragma once

// A headless Wayland compositor for one test: sway (wlroots, with the
// layer shell; pixman rendering, no input devices) or weston (without the
// layer shell). Compositors refuse to run as root, so a root test starts
// them as "nobody" in a runtime directory of theirs.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace melvo::test {

class HeadlessCompositor {
 public:
  // weston: the kiosk shell, no seat. weston_desktop: its desktop shell,
  // which offers the text-input protocol, still without a seat.
  // weston_desktop_keyboard: the same on the test's X server (weston's X11
  // back end, a window on DISPLAY), whose seat has a keyboard and a pointer.
  enum class Kind { sway, weston, weston_desktop, weston_desktop_keyboard };
  // The output's size in logical pixels, whatever its scale.
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  // `scale`: the integer scale of sway's output, whose mode is then
  // `scale` times the logical size.
  explicit HeadlessCompositor(Kind kind, int scale = 1);
  ~HeadlessCompositor();
  HeadlessCompositor(const HeadlessCompositor&) = delete;
  HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;

  // False, with `error()` saying why, when the compositor did not come up.
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  // The socket's absolute path: a WAYLAND_DISPLAY any client can use.
  std::string socket() const { return (runtime_ / "wayland-1").string(); }
  // The environment of a client of this compositor.
  QStringList client_env() const;
  // Starts `program` as a Qt client of this compositor (the Wayland
  // platform, and `extra_env`), its standard error into `errors` (appended
  // to with `mode` Append); whether it started.
  bool start_client(QProcess& process, const QString& program, const QStringList& args, const QStringList& extra_env,
                    const std::filesystem::path& errors, QIODevice::OpenMode mode = QIODevice::Truncate) const;
  // The whole output, through the screencopy protocol (sway only), in the
  // output's own pixels.
  QImage screenshot() const;
  // sway's answer to an IPC message (`swaymsg ARGS`), as JSON text; empty
  // when it did not answer.
  std::string sway_ipc(const QStringList& args) const;
  // The window of process `pid` as sway has laid it out (shown, focused,
  // with sway's title bar above it): its own part below the title bar, in
  // the output's logical pixels. Nothing until then: while a new window is
  // still being laid out sway reports it without its title bar, at a place
  // above the one it is drawn at.
  std::optional<QRect> laid_out_window(qint64 pid) const;

 private:
  std::filesystem::path runtime_;
  QProcess process_;
  bool ready_ = false;
  std::string error_;
};

// A pointer device of the compositor's seat, driven by the test through the
// virtual-pointer protocol; with it, the seat offers a pointer to clients.
class VirtualPointer {
 public:
  explicit VirtualPointer(const std::string& socket);
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  bool ready() const { return pointer_ != nullptr; }
  // Output pixels of the headless output.
  void move_to(int x, int y);
  void click(std::uint32_t button = 272);
  void press(std::uint32_t button = 272);
  void release(std::uint32_t button = 272);

 private:
  void send();
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  std::uint32_t time_ = 1;
};

// Puts `pointer` on a control of the window of process `pid`, at
// `place(window)` (the window as `laid_out_window` gives it), and waits
// until the control lights up under it: the pixels just above and left of
// the pointer's point (its picture lies right of and below it) change.
// While they do not, the place is read again, so a window sway moved in
// the meantime is followed. False when no control ever lit up there.
bool hover_control(const HeadlessCompositor& sway, VirtualPointer& pointer, qint64 pid,
                   const std::function<QPoint(QRect)>& place);

}  // namespace melvo::test
