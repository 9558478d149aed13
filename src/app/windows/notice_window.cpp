#include "app/windows/notice_window.h"

#include <algorithm>

#include <QImage>
#include <QScreen>

#include "app/main_window/main_window.h"
#include "app/main_window/window_link.h"
#include "app/settings/preferences.h"
#include "app/windows/secondary_window_names.h"
#include "app/windows/secondary_windows.h"
#include "locale/format.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/placement.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/floating/windows.h"
#include "platform/linux/window/ewmh.h"

namespace melvo::app {
namespace {

constexpr int kTickMs = 100;
// Between the card and a window of ours it stands beside.
constexpr int kCardGap = 12;

// A layer surface draws the window's content; the window itself is never
// shown then.
bool on_layer_surface(const QWindow* window) { return floating::surface_for_window(window) != nullptr; }

QString heading(bool playing, wiring::NoticeKind kind) {
  switch (kind) {
    case wiring::NoticeKind::playback_toggle:
      return locale::tr_q(playing ? "Melvo · Reproducción reanudada" : "Melvo · Reproducción pausada");
    case wiring::NoticeKind::test:
      return locale::tr_q("Melvo · Notificación de prueba");
    case wiring::NoticeKind::now_playing:
      break;
  }
  return locale::tr_q("Melvo · Ahora suena");
}

}  // namespace

NoticeWindow::NoticeWindow() : OwnEngineWindow(&make_instance, "playback notice window") {
  countdown_.setInterval(kTickMs);
  QObject::connect(&countdown_, &QTimer::timeout, [this] { tick(); });
  clock_.start();
  // An ordinary window is as tall as its card, which grows downward when
  // its control row shows: placed again at once for its new height, so its
  // corner's margins hold.
  when_made([this](QQuickWindow& made) {
    if (on_layer_surface(&made)) return;
    QObject::connect(&made, &QWindow::heightChanged, &countdown_, [this] {
      if (shown()) place();
    });
  });
}

NoticeWindow::~NoticeWindow() { countdown_.stop(); }

Result<WindowInstance> NoticeWindow::make_instance() {
  std::optional<Result<WindowInstance>> made;
  floating::create_notice_window(
      [&made]() -> QObject* {
        made.emplace(create_window(QStringLiteral("playback_notice/PlaybackNoticeWindow.qml")));
        return *made ? (*made)->window.get() : nullptr;
      },
      [](QObject* object) { return qobject_cast<QQuickWindow*>(object); });
  if (!made || !*made) return made ? made->status() : Status::failure("notice window not made");
  WindowInstance instance = std::move(made->value());
  // An ordinary window exists natively from the start, so it can be
  // placed before it is first shown.
  if (!on_layer_surface(instance.window.get())) {
    // The toolkit gives the window its own user time at every showing, one
    // that would let it take the focus, unless told otherwise.
    instance.window->setProperty("_q_showWithoutActivating", true);
    instance.window->create();
  }
  floating::reset_event_hook(instance.window.get());
  return instance;
}

std::unique_ptr<NoticeWindow> NoticeWindow::deferred() { return std::unique_ptr<NoticeWindow>(new NoticeWindow()); }

Result<std::unique_ptr<NoticeWindow>> NoticeWindow::create() { return made_now(deferred()); }

bool NoticeWindow::shown() const { return floating::window_visible(window()); }

bool NoticeWindow::hovered() const { return read(nw::hovered).toBool(); }

void NoticeWindow::fill(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                        const Appearance& appearance, const settings::Preferences& prefs, wiring::NoticeKind kind) {
  if (window() == nullptr) return;
  write(nw::notice_title, heading(player.playing, kind));
  copy_look(main, settings, appearance);
  QString title = player.now_playing_title;
  QString artist = player.now_playing_artist;
  if (kind == wiring::NoticeKind::test && title.isEmpty()) {
    title = locale::tr_q("Canción de prueba");
    artist = QStringLiteral("Melvo");
  }
  write(nw::track_title, title);
  write(nw::track_artist, artist);
  write(nw::cover_image, QVariant::fromValue(player.cover_image));
  write(nw::has_cover, player.has_cover);
  write(nw::show_cover, prefs.notify_show_cover);
  write(nw::is_playing, player.playing);
  write(nw::controls_mode, QString::fromStdString(prefs.notify_controls));
  write(nw::background_opacity, static_cast<double>(prefs.notify_opacity));
}

void NoticeWindow::show_notice(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                               const Appearance& appearance, const settings::Preferences& prefs,
                               wiring::NoticeKind kind) {
  if (!make()) return;
  QQuickWindow* w = window();
  fill(main, player, settings, appearance, prefs, kind);
  corner_ = prefs.notify_position;
  duration_ms_ = static_cast<int>(prefs.notify_duration) * 1000;
  // Placed before it shows, so it never flashes at another place, and
  // again once the window system knows it.
  place();
  const bool ordinary = !on_layer_surface(w);
  if (ordinary) {
    surfaces::mark_unmapped_window(*w, false);
    surfaces::mark_notification_window(*w);
  }
  floating::set_window_visible(w, true);
  if (ordinary) {
    surfaces::spawn_skip_taskbar(*w);
    // The toolkit wrote its own hints as it mapped the window.
    surfaces::mark_notification_window(*w);
  }
  place();
  last_tick_ms_ = clock_.elapsed();
  hide_at_ms_ = last_tick_ms_ + duration_ms_;
  last_hovered_ = hovered();
  countdown_.start();
}

void NoticeWindow::follow_playing(bool playing) {
  if (window() != nullptr) write(nw::is_playing, playing);
}

void NoticeWindow::hide() {
  countdown_.stop();
  floating::set_window_visible(window(), false);
}

void NoticeWindow::restart_countdown() { hide_at_ms_ = clock_.elapsed() + duration_ms_; }

void NoticeWindow::place() {
  QQuickWindow* w = window();
  const std::optional<QRect> taken = taken_ ? taken_() : std::nullopt;
  placed_beside_ = taken;
  if (floating::FloatingSurface* surface = floating::surface_for_window(w)) {
    // A layer surface takes its whole height from the start, the room for
    // the control row included; it is moved once, to where it ends up.
    const double wanted = read(nw::surface_height).toDouble();
    const floating::OutputInfo& output = surface->output();
    const auto [x, y] =
        floating::notice_margins(output, surface->width(), surface->height(), corner_, static_cast<float>(wanted));
    const auto [cx, cy] = floating::clamp_margins(output, surface->width(), surface->height(), x, y);
    QRect card = floating::layout_rect(*surface, static_cast<float>(wanted));
    card.moveTo(output.x + cx, output.y + cy);
    const QPoint place =
        taken ? card_beside(card, *taken, QRect(output.x, output.y, output.width, output.height), kCardGap)
              : card.topLeft();
    surface->set_position(place.x() - output.x, place.y() - output.y, false);
    return;
  }
  // An ordinary window is placed for the height it has now.
  floating::place_notice(w, corner_, w != nullptr ? static_cast<float>(w->height()) : 0.0F);
  const QScreen* screen = w != nullptr ? w->screen() : nullptr;
  if (!taken || screen == nullptr) return;
  const QPoint beside = card_beside(w->geometry(), *taken, screen->geometry(), kCardGap);
  if (beside != w->position()) w->setPosition(beside);
}

void NoticeWindow::keep_clear_of(std::function<std::optional<QRect>()> taken) { taken_ = std::move(taken); }

QPoint card_beside(QRect card, QRect taken, QRect monitor, int gap) {
  if (!card.intersects(taken)) return card.topLeft();
  const QPoint left(taken.left() - gap - card.width(), card.y());
  const QPoint right(taken.right() + 1 + gap, card.y());
  const QPoint above(card.x(), taken.top() - gap - card.height());
  const QPoint below(card.x(), taken.bottom() + 1 + gap);
  const bool toward_left = taken.center().x() >= monitor.center().x();
  const bool toward_top = taken.center().y() >= monitor.center().y();
  for (const QPoint& place : {toward_left ? left : right, toward_left ? right : left, toward_top ? above : below,
                              toward_top ? below : above}) {
    if (monitor.contains(QRect(place, card.size()))) return place;
  }
  return card.topLeft();
}

void NoticeWindow::tick() {
  const std::int64_t now = clock_.elapsed();
  const std::int64_t elapsed = std::max<std::int64_t>(now - last_tick_ms_, 0);
  last_tick_ms_ = now;
  const bool over = hovered();
  // Time under the pointer does not count.
  if (over) hide_at_ms_ += elapsed;
  if (over != last_hovered_) {
    last_hovered_ = over;
    place();
  } else if (taken_ && taken_() != placed_beside_) {
    // The area to keep clear of came, went or moved.
    place();
  }
  if (!over && now >= hide_at_ms_) hide();
}

void wire_notice_window(NoticeWindow& notice, MainWindow& main, std::function<wiring::NoticeKind()> last_kind) {
  if (main.window() == nullptr) return;
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  NoticeWindow* notice_ptr = &notice;
  // The card's buttons, once it is made.
  notice.when_made([main_ptr, main_alive, notice_ptr, last_kind = std::move(last_kind)](QQuickWindow& made) {
    QQuickWindow* window = &made;
    // The test notice's buttons only keep it up.
    const auto not_test = [last_kind] { return last_kind() != wiring::NoticeKind::test; };
    forward_to_main(window, nw::previous_clicked, *main_ptr, mw::start_stored_track, not_test);
    forward_to_main(window, nw::play_pause_clicked, *main_ptr, mw::play_pause_plain, not_test);
    forward_to_main(window, nw::next_clicked, *main_ptr, mw::play_random, not_test);
    on_signal(window, nw::controls_used, [notice_ptr] { notice_ptr->restart_countdown(); });
    on_signal(window, nw::close_clicked, [notice_ptr] { notice_ptr->hide(); });
    on_signal(window, nw::close_requested, [notice_ptr] { notice_ptr->hide(); });
    on_signal(window, nw::card_double_clicked, [main_alive, window] { present_main_after_click(main_alive, window); });
  });
}

}  // namespace melvo::app
