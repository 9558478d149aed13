// Window activation on Wayland: a small compositor on a socket of the
// test's own runtime directory offers wl_compositor and, when asked to,
// xdg_activation_v1, and records every activate request it receives.
#include "platform/linux/window/activation.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wayland-client.h>
#include <wayland-server.h>

#include <gtest/gtest.h>

#include "xdg-activation-v1-server.h"

namespace melvo::window {
namespace {

using namespace std::chrono_literals;

class Compositor {
 public:
  struct Activation {
    std::string token;
    bool known_surface = false;
  };

  explicit Compositor(bool offers_activation) : display_(wl_display_create()) {
    socket_ = wl_display_add_socket_auto(display_);
    wl_global_create(display_, &wl_compositor_interface, 4, this, bind_compositor);
    if (offers_activation) wl_global_create(display_, &xdg_activation_v1_interface, 1, this, bind_activation);
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        wl_event_loop_dispatch(loop, 20);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~Compositor() {
    stop_ = true;
    thread_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }

  const char* socket() const { return socket_; }

  std::vector<Activation> activations() {
    std::lock_guard lock(mutex_);
    return activations_;
  }

 private:
  static void bind_compositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kCompositor, data, nullptr);
  }
  static void create_surface(wl_client* client, wl_resource* compositor, std::uint32_t id) {
    auto* self = static_cast<Compositor*>(wl_resource_get_user_data(compositor));
    wl_resource* r = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(r, &kSurface, self, nullptr);
    std::lock_guard lock(self->mutex_);
    self->surfaces_.push_back(r);
  }
  static void create_region(wl_client*, wl_resource*, std::uint32_t) {}
  static void destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }

  static void bind_activation(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* r = wl_resource_create(client, &xdg_activation_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kActivation, data, nullptr);
  }
  static void get_token(wl_client*, wl_resource*, std::uint32_t) {}
  static void activate(wl_client*, wl_resource* r, const char* token, wl_resource* surface) {
    auto* self = static_cast<Compositor*>(wl_resource_get_user_data(r));
    std::lock_guard lock(self->mutex_);
    bool known = false;
    for (wl_resource* s : self->surfaces_) known = known || s == surface;
    self->activations_.push_back({token, known});
  }

  static constexpr struct wl_compositor_interface kCompositor = {create_surface, create_region};
  static constexpr struct wl_surface_interface kSurface = {
      destroy,
      [](wl_client*, wl_resource*, wl_resource*, std::int32_t, std::int32_t) {},
      [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
      [](wl_client*, wl_resource*, std::uint32_t) {},
      [](wl_client*, wl_resource*, wl_resource*) {},
      [](wl_client*, wl_resource*, wl_resource*) {},
      [](wl_client*, wl_resource*) {},
      [](wl_client*, wl_resource*, std::int32_t) {},
      [](wl_client*, wl_resource*, std::int32_t) {},
      [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
      [](wl_client*, wl_resource*, std::int32_t, std::int32_t) {},
  };
  static constexpr struct xdg_activation_v1_interface kActivation = {destroy, get_token, activate};

  wl_display* display_;
  const char* socket_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<wl_resource*> surfaces_;
  std::vector<Activation> activations_;
};

// The program's side: a connection with one surface, as the toolkit holds
// them.
struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_surface* surface = nullptr;

  explicit Client(const char* socket) : display(wl_display_connect(socket)) {
    if (display == nullptr) return;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* reg, std::uint32_t name, const char* interface, std::uint32_t) {
          if (std::string(interface) == wl_compositor_interface.name)
            static_cast<Client*>(data)->compositor =
                static_cast<wl_compositor*>(wl_registry_bind(reg, name, &wl_compositor_interface, 4));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(display);
    if (compositor != nullptr) surface = wl_compositor_create_surface(compositor);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
  }
  ~Client() {
    if (surface != nullptr) wl_surface_destroy(surface);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (display != nullptr) wl_display_disconnect(display);
  }
};

std::vector<Compositor::Activation> wait_for_activations(Compositor& c, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (c.activations().size() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  return c.activations();
}

TEST(WaylandActivation, TokenReachesTheCompositorWithTheWindowsSurface) {
  Compositor compositor(true);
  ASSERT_NE(compositor.socket(), nullptr);
  Client client(compositor.socket());
  ASSERT_NE(client.surface, nullptr);

  // The token goes out as the portal gave it, twice in a row on one
  // connection.
  EXPECT_TRUE(send_xdg_activation(client.display, client.surface, "portal-token-1"));
  EXPECT_TRUE(send_xdg_activation(client.display, client.surface, "x y\u00e9"));
  const auto got = wait_for_activations(compositor, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].token, "portal-token-1");
  EXPECT_TRUE(got[0].known_surface);
  EXPECT_EQ(got[1].token, "x y\u00e9");

  // The toolkit's own queue is untouched: its connection still works.
  EXPECT_GE(wl_display_roundtrip(client.display), 0);
}

TEST(WaylandActivation, CompositorWithoutActivationLeavesTheWindowAlone) {
  Compositor compositor(false);
  Client client(compositor.socket());
  ASSERT_NE(client.surface, nullptr);
  EXPECT_FALSE(send_xdg_activation(client.display, client.surface, "t"));
  EXPECT_FALSE(send_xdg_activation(nullptr, client.surface, "t"));
  EXPECT_FALSE(send_xdg_activation(client.display, nullptr, "t"));
  EXPECT_GE(wl_display_roundtrip(client.display), 0);
}

}  // namespace
}  // namespace melvo::window
