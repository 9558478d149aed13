#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include <QList>

#include "app/playlists/db_util.h"
#include "app/playlists/queue.h"
#include "app/playlists/window.h"
#include "app/shell/published_state.h"
#include "globals/queue_rows.h"

namespace melvo::app {

class MainWindow;
struct ShellContext;

// How the panel's members reach the window (panel_state.cpp), with the
// queue's length, which the queue's owner keeps and the panel shows.
struct PanelMembers {
  std::function<std::int64_t()> queue_length;
  std::int64_t given_queue_length = 0;
  void give(MainWindow& window, const playlists::WindowState& state, playlists::WindowState& given);
};

// The queue side panel, the transport flags the queue decides (a track to
// play, a next one, the queue's head line), the open playlist's
// editor and cover, the folder selection's counts, and the queue view's
// and playlist picker's globals. This object is their one owner: the queue
// and playlist handlers, the event pump and start-up change them here, and
// the window only receives them, each member written when it differs from
// what the window was last given. Nothing the window does to one of them
// comes back. It shows the queue's length too, read from the queue's
// owner on each hand-over. What the user changes through the window (the selected queue
// row, the cover request, the queue view's filter, page, open state and
// notice) is taken from the window before a change.
//
// What the window browses (view, collection, search, scroll, open
// playlist) is the catalog's; the handlers reach it through their host.
class PanelState : public PublishedState<playlists::WindowState, PanelMembers> {
 public:
  // `queue_length` reads the queue's length from its owner; none shows 0.
  explicit PanelState(MainWindow& window, std::function<std::int64_t()> queue_length = {})
      : PublishedState(window, PanelMembers{std::move(queue_length)}) {}
  using PublishedState::state;

  // The state the queue and playlist handlers work on; the wiring
  // publishes what they changed once each has run.
  playlists::WindowState& state() { return edited_state(); }

  // Copies the user's input from the window into the state.
  void take_input();
};

// The queue view's records of a page, as its rows' model takes them.
QList<ui::QueueRowRecord> queue_row_records(const std::vector<playlists::QueueRow>& rows);

// The context's panel state, made on first use once the window exists;
// null without a window.
PanelState* panel_state(ShellContext& ctx);

// The context's queue owner, made on first use over the window's library
// connection (as it is then: make it once the library is open); the
// panel's head line listens to it. A write that may wait for the library
// keeps the owner itself.
const std::shared_ptr<playlists::Queue>& queue_owner(ShellContext& ctx);
playlists::Queue& queue_of(ShellContext& ctx);
// The context's waiting writes over the window's library connection, made
// on first use as the queue owner is.
const std::shared_ptr<playlists::WaitingWrites>& window_writes(ShellContext& ctx);

}  // namespace melvo::app
