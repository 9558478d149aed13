#include "platform/linux/window/activation.h"

#include <cstdint>
#include <cstring>

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "xdg-activation-v1-client.h"

namespace melvo::window {
namespace {

struct Globals {
  std::uint32_t activation_name = 0;
};

void on_global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (globals->activation_name == 0 && version >= 1 && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
    globals->activation_name = name;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

bool send_xdg_activation(wl_display* display, wl_surface* surface, const std::string& token) {
  if (display == nullptr || surface == nullptr) return false;
  // The toolkit reads this connection on its own thread: our objects live
  // on a queue of ours, so its dispatching never sees them.
  wl_event_queue* queue = wl_display_create_queue(display);
  if (queue == nullptr) return false;
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapped == nullptr) {
    wl_event_queue_destroy(queue);
    return false;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  bool sent = false;
  if (wl_display_roundtrip_queue(display, queue) >= 0 && globals.activation_name != 0) {
    auto* activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, globals.activation_name, &xdg_activation_v1_interface, 1));
    if (activation != nullptr) {
      xdg_activation_v1_activate(activation, token.c_str(), surface);
      xdg_activation_v1_destroy(activation);
      sent = wl_display_flush(display) >= 0;
    }
  }
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return sent;
}

namespace {

void on_token_done(void* data, xdg_activation_token_v1*, const char* token) {
  *static_cast<std::string*>(data) = token != nullptr ? token : "";
}

const xdg_activation_token_v1_listener kTokenListener = {on_token_done};

}  // namespace

std::string request_xdg_activation_token(wl_display* display, wl_seat* seat, std::uint32_t serial,
                                         wl_surface* surface) {
  if (display == nullptr) return {};
  wl_event_queue* queue = wl_display_create_queue(display);
  if (queue == nullptr) return {};
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapped == nullptr) {
    wl_event_queue_destroy(queue);
    return {};
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  std::string token;
  if (wl_display_roundtrip_queue(display, queue) >= 0 && globals.activation_name != 0) {
    auto* activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, globals.activation_name, &xdg_activation_v1_interface, 1));
    if (activation != nullptr) {
      xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
      xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
      if (seat != nullptr) xdg_activation_token_v1_set_serial(request, serial, seat);
      if (surface != nullptr) xdg_activation_token_v1_set_surface(request, surface);
      xdg_activation_token_v1_commit(request);
      // The done event comes before the answer to a roundtrip sent after.
      (void)wl_display_roundtrip_queue(display, queue);
      xdg_activation_token_v1_destroy(request);
      xdg_activation_v1_destroy(activation);
    }
  }
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return token;
}

void activate_wayland(QWindow& window, std::string token) {
  QTimer::singleShot(0, &window, [w = QPointer<QWindow>(&window), token = std::move(token)] {
    if (!w || !on_wayland()) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) return;
    // The surface exists only once the back end has shown the window.
    if (w->handle() == nullptr) return;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", w));
    (void)send_xdg_activation(display, surface, token);
  });
}

}  // namespace melvo::window

namespace melvo::events {

void request_main_window_attention(QWindow& window) {
  QTimer::singleShot(0, &window, [w = QPointer<QWindow>(&window)] {
    if (!w || w->handle() == nullptr || w->isActive()) return;
    w->alert(0);
  });
}

}  // namespace melvo::events
