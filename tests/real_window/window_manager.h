#pragma once

#include <cstdint>
#include <memory>

#include <QProcess>
#include <QRect>
#include <QSize>

namespace melvo::test {

// A client connection of the test's own to the current DISPLAY.
struct XConnection;

// A window manager (openbox) on the current DISPLAY for one test, as a
// desktop has: it manages every window mapped once running() holds, and
// holds each within the size limits the window gives it, which a bare X
// server does not. Ended with the object.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool running() const { return running_; }

 private:
  std::unique_ptr<QProcess> process_;
  bool running_ = false;
};

// A desktop's panel along the top or the bottom of the screen: a dock
// window that reserves its strip (a strut), which the window manager takes
// off the work area it announces. Made while the manager runs; gone with
// the object.
class Panel {
 public:
  enum class Edge { top, bottom };
  Panel(QSize screen, Edge edge, int thickness);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The work area without the panel's strip, once the manager announces it.
  QRect work_area() const { return work_area_; }
  bool reserved() const { return reserved_; }

 private:
  std::unique_ptr<XConnection> x_;
  std::uint32_t window_ = 0;
  QRect work_area_;
  bool reserved_ = false;
};

}  // namespace melvo::test
