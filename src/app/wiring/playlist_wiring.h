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
// work on the panel state (app/shell/panel_state.h), which owns the queue
// panel's and playlists' members and hands the window what a handler
// changed; the browsing members come from the catalog, their owner, before
// each handler, and what a handler changed of them goes back to it.
class PlaylistWiring {
 public:
  explicit PlaylistWiring(Handlers& handlers);
  ~PlaylistWiring();

  void register_callbacks();
  void queue_changed(std::int64_t length);

 private:
  class Host;
  class TreeHost;

  // Runs `body` between a pull of the state's inputs and a push of what
  // it changed.
  // A callback the window raises while a handler works (a push that
  // changes the open playlist makes the window ask for its editor and the
  // side panel for its page) runs after that handler's push, on a fresh
  // pull: run inside, its pull and push would interleave with the running
  // handler's and drop or revert what that handler wrote.
  void with_state(std::function<void()> body);
  void pull();
  void push();
  // What the running handler changed of the view, collection, search and
  // open playlist, handed to the catalog before it is asked for a page:
  // the catalog builds the page from its own browsing state, and the
  // window's copy is written from that state.
  void hand_browse_to_catalog();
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
  std::unique_ptr<playlists::WindowState> before_;
  bool busy_ = false;
  std::vector<std::function<void()>> deferred_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<queue_view::QueueHandlers> queue_;
  std::unique_ptr<playlists::PlaylistHandlers> playlists_;
  std::unique_ptr<TreeHost> tree_host_;
  std::unique_ptr<folder_tree::FolderTree> tree_;
  columns::ColumnsState columns_state_;
  std::unique_ptr<catalog::PreferenceAccess> column_prefs_;
  std::unique_ptr<columns::ColumnActions> columns_;
};

}  // namespace melvo::wiring
