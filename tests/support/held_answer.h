#pragma once

#include <functional>

namespace melvo::test {

// A dialog stand-in's answer kept back, as a user still choosing keeps it:
// with `hold` set, the stand-in stores its answer in `held` instead of
// giving it, and `answer_held` gives it.
struct HeldAnswer {
  bool hold = false;
  std::function<void()> held;
  void answer_held() {
    std::function<void()> answer = std::move(held);
    held = nullptr;
    if (answer) answer();
  }
};

}  // namespace melvo::test
