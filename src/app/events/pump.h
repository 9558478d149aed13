#pragma once

#include <memory>

namespace melvo::app {
struct ShellContext;
}

namespace melvo::events {

class Pumps;

// Owns the 100 ms pump timer and everything the pump keeps between ticks.
// Releasing it stops the pump and the waveform worker.
class PumpsHandle {
 public:
  explicit PumpsHandle(std::unique_ptr<Pumps> pumps);
  PumpsHandle(PumpsHandle&&) noexcept;
  PumpsHandle& operator=(PumpsHandle&&) noexcept;
  ~PumpsHandle();

  Pumps* get() const { return pumps_.get(); }

 private:
  std::unique_ptr<Pumps> pumps_;
};

// Installs the catalog delivery callbacks and the worker's wake-up hook,
// starts the waveform worker and the 100 ms pump over `ctx`. Takes over the
// indexer's event receiver. Never fails; a missing handle disables only
// its phase. `ctx` must outlive the returned handle.
PumpsHandle install_pumps(app::ShellContext& ctx);

}  // namespace melvo::events
