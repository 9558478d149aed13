#include "platform/linux/mpris/player_state.h"

#include <cmath>
#include <utility>

namespace melvo::mpris {

PlayerState SharedPlayerState::snapshot() const {
  return read([](const PlayerState& s) { return s; }, PlayerState{});
}

bool SharedPlayerState::write(PlayerState value) {
  std::unique_lock lock(mutex_);
  if (damaged_) return false;
  // Moving the fields cannot throw, so a value is never left half-replaced.
  value_ = std::move(value);
  return true;
}

bool SharedPlayerState::damaged() const {
  std::shared_lock lock(mutex_);
  return damaged_;
}

void SharedPlayerState::mark_damaged() {
  std::unique_lock lock(mutex_);
  damaged_ = true;
}

MprisRequest MprisRequest::set_volume(double volume) {
  // NaN compares false both ways and would slip through a plain clamp.
  const double v = std::isnan(volume) ? 0.0 : volume < 0.0 ? 0.0 : volume > 1.0 ? 1.0 : volume;
  return {Kind::SetVolume, 0, v, false, {}};
}

bool RequestQueue::offer(MprisRequest request) {
  std::lock_guard lock(mutex_);
  if (receiver_gone_ || items_.size() >= kCapacity) return false;
  items_.push_back(std::move(request));
  if (wake_) wake_();
  return true;
}

void RequestQueue::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

std::optional<MprisRequest> RequestQueue::take() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  MprisRequest r = std::move(items_.front());
  items_.pop_front();
  return r;
}

void RequestQueue::close_receiver() {
  std::lock_guard lock(mutex_);
  receiver_gone_ = true;
  items_.clear();
  wake_ = nullptr;
}

}  // namespace melvo::mpris
