#include "app/wiring/notices.h"

#include "app/main_window/main_window.h"
#include "locale/format.h"

namespace melvo::wiring {

void show_playback_notice(app::MainWindow& main, const app::ShownPlayer& player, PlaybackNoticeState& state,
                          NoticeKind kind, bool automatic) {
  switch (kind) {
    case NoticeKind::playback_toggle:
      if (!player.track_loaded) return;
      break;
    case NoticeKind::now_playing:
      if (automatic && state.preferences &&
          (!state.preferences->notify_track_changes || state.preferences->notify_origin == "manual")) {
        return;
      }
      break;
    case NoticeKind::test:
      break;
  }
  state.last_kind = kind;
  const std::uint8_t seconds = state.preferences ? state.preferences->notify_duration : 4;
  if (state.native) {
    const QString& title = player.now_playing_title;
    const QString& artist = player.now_playing_artist;
    switch (kind) {
      case NoticeKind::now_playing:
        state.native->send(notifications::NativeNotice::show(title, artist, seconds));
        break;
      case NoticeKind::playback_toggle:
        state.native->send(notifications::NativeNotice::show(
            locale::tr_q(player.playing ? "Melvo · Reproducción reanudada" : "Melvo · Reproducción pausada"),
            title + QLatin1Char('\n') + artist, seconds));
        break;
      case NoticeKind::test:
        // In the interface's language, as the notice window shows the test.
        state.native->send(notifications::NativeNotice::show(locale::tr_q("Melvo · Notificación de prueba"),
                                                             locale::tr_q("Vista previa de un aviso de reproducción"),
                                                             seconds));
        break;
    }
    return;
  }
  if (state.show_window) state.show_window(main, player, kind);
}

void hide_playback_notice(PlaybackNoticeState& state) {
  if (state.hide_window) state.hide_window();
  if (state.native) state.native->send(notifications::NativeNotice::close());
}

}  // namespace melvo::wiring
