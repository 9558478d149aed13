#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include "audio/backend.h"

namespace melvo::test {

using namespace std::chrono_literals;

// Drives a real engine thread and reads its events as the UI would.
class EngineHarness {
 public:
  explicit EngineHarness(std::shared_ptr<audio::output::Backend> backend = nullptr)
      : EngineHarness(audio::backend::EngineOptions{std::move(backend)}) {}
  explicit EngineHarness(audio::backend::EngineOptions options) {
    auto started = audio::backend::start_engine(std::move(options));
    if (!started) {
      ADD_FAILURE() << "engine did not start: " << started.message();
      return;
    }
    engine.emplace(std::move(*started));
  }

  void send(audio::backend::EngineCommand command) { engine->commands.send(std::move(command)); }

  // The next event, Position reports included; none after the timeout.
  std::optional<audio::backend::EngineEvent> next_event(std::chrono::milliseconds timeout = 5000ms) {
    audio::backend::EngineEvent e;
    if (engine->events.recv_for(e, timeout) != audio::RecvStatus::Value) return std::nullopt;
    if (const auto* p = std::get_if<audio::backend::Position>(&e)) last_position = p->position;
    return e;
  }

  // The next event that is not a Position report.
  std::optional<audio::backend::EngineEvent> next_report(std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      auto e = next_event(left);
      if (!e) return std::nullopt;
      if (!std::holds_alternative<audio::backend::Position>(*e)) return e;
    }
  }

  // Waits for the next report and checks that it is an E.
  template <typename E>
  E expect(std::chrono::milliseconds timeout = 5000ms) {
    auto e = next_report(timeout);
    if (!e) {
      ADD_FAILURE() << "no event within " << timeout.count() << " ms";
      return E{};
    }
    if (!std::holds_alternative<E>(*e)) {
      ADD_FAILURE() << "unexpected event, index " << e->index();
      return E{};
    }
    return std::get<E>(*e);
  }

  // Nothing but Position reports for this long.
  bool quiet_for(std::chrono::milliseconds span) { return !next_report(span).has_value(); }

  // The next Position report.
  audio::Duration position(std::chrono::milliseconds timeout = 1000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto e = next_event(timeout);
      if (!e) break;
      if (const auto* p = std::get_if<audio::backend::Position>(&*e)) return p->position;
    }
    ADD_FAILURE() << "no position report";
    return {};
  }

  std::optional<audio::backend::EngineHandle> engine;
  audio::Duration last_position;
};

}  // namespace melvo::test
