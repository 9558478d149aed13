#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "app/main_window/main_window_names.h"
#include "vocab/repeat_mode.h"

namespace melvo::app {

// The song on hand and the transport around it, as the main window, the
// tray, the desktop's media controls, the playback notices and the
// secondary windows show it. Each member but the repeat mode is named and
// typed as the main window's member it goes to (a picture is a QImage
// where the window holds a `var`); each starts at the window's declared
// value. `window_active` is whether the main window is on screen, which
// the visual work and the thumbnails follow.
#define MELVO_NOW_PLAYING_MEMBERS(X)                                        \
  X(now_playing_title, QString, )                                           \
  X(now_playing_artist, QString, )                                          \
  X(playback_status, ShownPlaybackStatus, = playback::PlaybackStatus::Idle) \
  X(playback_failure, QString, )                                            \
  X(playing, bool, = false)                                                 \
  X(awaiting_engine, bool, = false)                                         \
  X(can_go_previous, bool, = false)                                         \
  X(seekable, bool, = false)                                                \
  X(position_seconds, double, = 0.0)                                        \
  X(seek_value, double, = 0.0)                                              \
  X(position_text, QString, {QStringLiteral("00:00")})                      \
  X(duration_seconds, double, = 0.0)                                        \
  X(duration_text, QString, {QStringLiteral("--:--")})                      \
  X(shuffle, bool, = false)                                                 \
  X(volume, double, = 0.8)                                                  \
  X(volume_percent, double, = 80.0)                                         \
  X(volume_zero, bool, = false)                                             \
  X(cover_image, QImage, )                                                  \
  X(cover_backdrop, QImage, )                                               \
  X(cover_backdrop_2, QImage, )                                             \
  X(has_cover, bool, = false)                                               \
  X(cover_accent, QColor, {QColor(0x4A, 0x91, 0xF5)})                       \
  X(cover_accent_soft, QColor, {QColor(0x4A, 0x91, 0xF5, 0x99)})            \
  X(cover_accent_3, QColor, {QColor(0xFF, 0xFF, 0xFF)})                     \
  X(window_active, bool, = true)

struct NowPlaying {
#define MELVO_NOW_PLAYING_FIELD(name, type, initial) type name initial;
  MELVO_NOW_PLAYING_MEMBERS(MELVO_NOW_PLAYING_FIELD)
#undef MELVO_NOW_PLAYING_FIELD
  // Shown as the window's repeat label.
  RepeatMode repeat_mode = RepeatMode::Off;

  bool operator==(const NowPlaying&) const = default;
};

// A new song's cover is not known yet.
inline void forget_cover(NowPlaying& s) {
  s.cover_image = QImage();
  s.cover_backdrop = QImage();
  s.cover_backdrop_2 = QImage();
  s.has_cover = false;
}

// What the readers are handed: the now-playing state and the two
// transport flags the queue decides (their owner is the queue's panel
// state), under the main window's names.
struct ShownPlayer : NowPlaying {
  bool track_loaded = false;
  bool can_go_next = false;
};

}  // namespace melvo::app
