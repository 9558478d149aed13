#pragma once

#include <memory>

namespace melvo::app {
struct ShellContext;
}
namespace melvo::navigation {
struct NavigationState;
}

namespace melvo::wiring {

class Handlers;

// Owns what the registered UI callbacks keep alive between calls (adapters,
// timers, the navigation state). Releasing it leaves the callbacks
// installed but inert.
class HandlersHandle {
 public:
  HandlersHandle();
  explicit HandlersHandle(std::unique_ptr<Handlers> handlers);
  HandlersHandle(HandlersHandle&&) noexcept;
  HandlersHandle& operator=(HandlersHandle&&) noexcept;
  ~HandlersHandle();

  Handlers* get() const { return handlers_.get(); }
  // Releases the handlers; the callbacks stay installed but do nothing.
  void reset();

  // The remembered list positions and the pending scroll restore, shared
  // with the catalog page delivery; null once released.
  std::shared_ptr<navigation::NavigationState> navigation_state() const;

 private:
  std::unique_ptr<Handlers> handlers_;
};

// The handler groups that need neither the audio engine nor the playback
// controller: window state, close and quit, support link, navigation and
// theme, settings, secondary windows, notices. Run before the audio engine
// starts. Restores the saved window geometry too.
HandlersHandle register_first_groups(app::ShellContext& ctx);

// The remaining groups, once the engine and the controller exist:
// playback, sources, settings page loaders, catalog, folder tree,
// playlists, queue and transport, queue view, start-up sound.
void register_second_groups(HandlersHandle& handlers, app::ShellContext& ctx);

}  // namespace melvo::wiring
