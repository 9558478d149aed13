#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/catalog/columns.h"
#include "app/catalog/folder_tree.h"
#include "app/playlists/playlist_handlers.h"
#include "app/playlists/queue_handlers.h"
#include "app/playlists/window.h"

namespace melvo::app {
class PanelState;
}

namespace melvo::wiring {

class Handlers;

// The playlist, queue, queue-view, folder-tree and column handlers. They
// work on the owners: the panel state (app/shell/panel_state.h), which owns
// the queue panel's and playlists' members and hands the window what a
// handler changed, the catalog's browsing state through the host's
// browsing port, the queue's owner, and the playback state, which the host
// reads for them.
class PlaylistWiring {
 public:
  explicit PlaylistWiring(Handlers& handlers);
  ~PlaylistWiring();

  void register_callbacks();
  void queue_changed(std::int64_t length);

 private:
  class Host;
  class TreeHost;

  // Runs a handler on the owners, then hands the window what it changed
  // of the panel state.
  void in_handler(const std::function<void()>& body);
  // The catalog's picker filter names the playlist the picker adds to.
  void follow_picker();
  void push_tree_rows();
  void push_columns();

  Handlers& handlers_;
  // Connections to the window's globals outlive this object; they check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The window's panel state; without a window the handlers work on a
  // state of their own that nothing shows.
  std::shared_ptr<app::PanelState> panel_;
  playlists::WindowState own_state_;
  playlists::WindowState& state_;
  // How deep the running handlers are (a callback the window raises while
  // one works runs inside it).
  int depth_ = 0;
  std::unique_ptr<Host> host_;
  // The queue's owner, kept while the queue handlers work on it.
  std::shared_ptr<playlists::Queue> queue_owner_;
  // The window connection's line of waiting writes, kept likewise.
  std::shared_ptr<playlists::WaitingWrites> writes_;
  std::unique_ptr<queue_view::QueueHandlers> queue_;
  std::unique_ptr<playlists::PlaylistHandlers> playlists_;
  std::unique_ptr<TreeHost> tree_host_;
  std::unique_ptr<folder_tree::FolderTree> tree_;
  columns::ColumnsState columns_state_;
  std::unique_ptr<catalog::PreferenceAccess> column_prefs_;
  std::unique_ptr<columns::ColumnActions> columns_;
};

}  // namespace melvo::wiring
