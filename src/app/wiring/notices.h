#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/desktop/native_notices.h"
#include "app/main_window/main_window.h"
#include "app/main_window/now_playing.h"
#include "app/settings/preferences.h"
#include "app/windows/notice_kind.h"

namespace melvo::wiring {

using app::show_notice;
using app::show_timed_notice;

// What the playback notice handlers share: the desktop-notification sender
// when it runs, the kind shown last, and the hook that fills and shows the
// floating notice window (empty in a program without secondary windows,
// where a notice without the desktop sender shows nothing).
struct PlaybackNoticeState {
  std::optional<notifications::NativeNoticeSender> native;
  std::shared_ptr<settings::Preferences> preferences;
  NoticeKind last_kind = NoticeKind::now_playing;
  std::function<void(app::MainWindow&, const app::ShownPlayer&, NoticeKind)> show_window;
  std::function<void()> hide_window;
};

// Shows a playback notice of kind K. `automatic` notices (track changes)
// obey the track-notice preferences; one the user asked for always shows.
// A pause/resume notice needs a current track. `player` is what the
// notice tells of the song.
void show_playback_notice(app::MainWindow& main, const app::ShownPlayer& player, PlaybackNoticeState& state,
                          NoticeKind kind, bool automatic);
void hide_playback_notice(PlaybackNoticeState& state);

}  // namespace melvo::wiring
