#pragma once

#include <memory>

namespace melvo::app {
struct ShellContext;
}

namespace melvo::wiring {

class Handlers;

// Owns what the registered UI callbacks keep alive between calls (adapters,
// timers, the navigation state). Releasing it leaves the callbacks
// installed but inert.
class HandlersHandle {
 public:
  explicit HandlersHandle(std::unique_ptr<Handlers> handlers);
  HandlersHandle(HandlersHandle&&) noexcept;
  HandlersHandle& operator=(HandlersHandle&&) noexcept;
  ~HandlersHandle();

  Handlers* get() const { return handlers_.get(); }

 private:
  std::unique_ptr<Handlers> handlers_;
};

// The handler groups that need neither the audio engine nor the playback
// controller: support link, navigation and theme, settings, secondary
// windows, desktop notices. Run before the audio engine starts.
HandlersHandle register_first_groups(app::ShellContext& ctx);

// The remaining groups, once the engine and the controller exist:
// playback, sources, settings page loaders, updater, key filter, catalog,
// folder tree, playlists, queue and transport, queue view.
void register_second_groups(HandlersHandle& handlers, app::ShellContext& ctx);

}  // namespace melvo::wiring
