#include "platform/linux/floating/windows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/placement.h"
#include "platform/linux/floating/surface.h"

namespace melvo::floating {

namespace {

QObject* create_with_kind(FloatingKind kind, const std::function<QObject*()>& construct,
                          const std::function<QQuickWindow*(QObject*)>& window_of) {
  PendingKindScope scope(kind);
  QObject* made = construct();
  if (made != nullptr) (void)adopt_window(window_of(made));
  return made;
}

}  // namespace

QObject* create_compact_window(const std::function<QObject*()>& construct,
                               const std::function<QQuickWindow*(QObject*)>& window_of) {
  return create_with_kind(FloatingKind::compact, construct, window_of);
}

QObject* create_notice_window(const std::function<QObject*()>& construct,
                              const std::function<QQuickWindow*(QObject*)>& window_of) {
  return create_with_kind(FloatingKind::notice, construct, window_of);
}

FloatingSurface* adopt_window(QQuickWindow* window) {
  FloatingPlatform* p = platform();
  if (window == nullptr || p == nullptr) return nullptr;
  std::unique_ptr<FloatingSurface> made = p->create_window_adapter();
  if (!made) return nullptr;
  // The surface lives as long as the window it stands in for.
  FloatingSurface* surface = made.release();
  surface->setParent(window);
  surface->set_host_window(window);
  auto* content = new QQuickItem;
  content->setSize(window->size());
  const QList<QQuickItem*> children = window->contentItem()->childItems();
  for (QQuickItem* child : children) child->setParentItem(content);
  surface->set_content(content);
  // The window's size is what its layout asks for.
  auto follow = [surface, window] {
    surface->set_size(static_cast<float>(window->width()), static_cast<float>(window->height()));
  };
  QObject::connect(window, &QWindow::widthChanged, surface, follow);
  QObject::connect(window, &QWindow::heightChanged, surface, follow);
  QObject::connect(surface, &FloatingSurface::close_requested, window, [surface] { surface->set_visible(false); });
  return surface;
}

void set_window_visible(QWindow* window, bool visible) {
  if (window == nullptr) return;
  if (FloatingSurface* surface = surface_for_window(window)) {
    surface->set_visible(visible);
    return;
  }
  // The window system tells a window hidden under the pointer of no leave:
  // it would come back with the control it was hidden from still lit.
  if (!visible && window->isVisible()) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
  }
  window->setVisible(visible);
}

bool window_visible(const QWindow* window) {
  if (window == nullptr) return false;
  if (FloatingSurface* surface = surface_for_window(window)) return surface->visible();
  return window->isVisible();
}

void reset_event_hook(QWindow* window) {
  if (FloatingSurface* surface = surface_for_window(window)) surface->set_moved_hook([](std::int32_t, std::int32_t) {});
}

void place_notice(QWindow* window, std::string_view corner, float wanted_height) {
  if (window == nullptr) return;
  if (FloatingSurface* surface = surface_for_window(window)) {
    surface->place_notice(corner, wanted_height);
    return;
  }
  // An ordinary window is placed only once it exists on a screen we know.
  if (window->handle() == nullptr) return;
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const std::uint32_t wanted = saturate_u32(std::ceil(wanted_height));
  window->setPosition(notice_position(screen->geometry(), window->size(), corner, wanted));
}

QRect layout_rect(const FloatingSurface& surface, float wanted_height) {
  const OutputInfo& output = surface.output();
  return QRect(output.x + surface.margin_x(), output.y + surface.margin_y(), saturate_i32(std::ceil(surface.width())),
               saturate_i32(std::ceil(std::max(surface.height(), wanted_height))));
}

}  // namespace melvo::floating
