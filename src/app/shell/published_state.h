#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include <QImage>
#include <QVariant>

#include "app/main_window/main_window.h"

namespace melvo::app {

// Members the shell alone writes to the main window reach it from one
// owner each, which keeps them in a state of its own and a record of what
// the window was last given. The window only receives them: a member is
// written when it differs from its record, and nothing the window does to
// one of them comes back. Their readers ask the owner, never the window.
//
// `Members` names what goes to the window, generated from the owner's
// member list with `give_member`:
//   void give(MainWindow& window, const State& state, State& given);
// It may do what every hand-over needs first (the settings' font), and
// hand over a member another owner keeps (the queue's length, which the
// panel shows and the playback state owns).
//
// `Record` is the state itself where the window declares the state's
// defaults; an owner whose window declares values of its own keeps a
// record of `MaybeGiven` entries instead, one per member, which starts
// with nothing given, so the first publish writes every member.
template <typename State, typename Members, typename Record = State>
class WindowRecord {
 public:
  explicit WindowRecord(Members members = {}) : members_(std::move(members)) {}

  // Writes every member of `state` that differs from the record.
  void publish(MainWindow& window, const State& state) {
    if (window.window() == nullptr) return;
    members_.give(window, state, given_);
  }
  // What the window was last given; it starts at the window's declared
  // values, which are the state's defaults, or at nothing given.
  const Record& given() const { return given_; }
  // For a member the window writes too: what it last reported.
  Record& given() { return given_; }

 private:
  Members members_;
  Record given_;
};

// The owner whose state lives here: the state, its record, `change` and
// `publish`.
template <typename State, typename Members>
class PublishedState {
 public:
  explicit PublishedState(MainWindow& window, Members members = {}) : window_(window), record_(std::move(members)) {}
  PublishedState(const PublishedState&) = delete;
  PublishedState& operator=(const PublishedState&) = delete;

  const State& state() const { return state_; }

  // Changes the state and hands the window what changed.
  template <typename F>
  void change(F&& edit) {
    edit(state_);
    publish();
  }
  // Writes every member that differs from what the window was last given.
  void publish() { record_.publish(window_, state_); }

 protected:
  MainWindow& window() const { return window_; }
  State& edited_state() { return state_; }
  WindowRecord<State, Members>& record() { return record_; }

 private:
  MainWindow& window_;
  State state_;
  WindowRecord<State, Members> record_;
};

// The window's form of a member: the value itself, a picture as the
// `var` the window holds.
template <typename T>
const T& as_is(const T& value) {
  return value;
}
inline QVariant as_is(const QImage& image) { return QVariant::fromValue(image); }

// A record's entry for a member: empty until the window is given one.
template <typename V>
using MaybeGiven = std::optional<V>;

// One member of a `Members::give`: written when it differs from what the
// window was last given (`given`, a value or a `MaybeGiven` one), in the
// form `to_window` makes of it.
template <typename V, typename Given, typename Name, typename Convert>
void give_member(MainWindow& window, Name property, const V& value, Given& given, Convert to_window) {
  static_assert(std::is_same_v<Given, V> || std::is_same_v<Given, MaybeGiven<V>>);
  if (given == value) return;
  window.set(property, to_window(value));
  given = value;
}

}  // namespace melvo::app

// A member list's entry as a `give_member` call: the state's `field`, the
// window's `property`, and the function that makes the window's form.
#define MELVO_GIVE_MEMBER(window, state, given, field, property, convert) \
  MELVO_GIVE_VALUE(window, property, state.field, given.field, convert)
// The same for any value and record entry: a member several of the window's
// members show, or one worked out from the state.
#define MELVO_GIVE_VALUE(window, property, value, given, convert) \
  ::melvo::app::give_member(window, property, value, given, [](const auto& v) { return convert(v); })
