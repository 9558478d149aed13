#pragma once

#include <memory>

#include <QProcess>

namespace melvo::test {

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

}  // namespace melvo::test
