#pragma once

#include <vector>

#include <QColor>
#include <QString>
#include <QVariant>

#include "app/main_window/main_window_names.h"
#include "app/main_window/window_names.h"

// Every member of the compact player (ui/mini_player/CompactPlayerWindow.qml),
// the focus-mode window (ui/focus_mode/FocusModeWindow.qml) and the playback
// notice (ui/playback_notice/PlaybackNoticeWindow.qml) that the shell uses,
// each once, as in the main window's list: X(name, value type, read or
// write) for properties, X(name, argument types…) for signals and
// functions. A forwarded member is X(window's name, main window's name) and
// takes the main window's value type. main_window_test checks every list
// against its window's QML root.

// What each of the three windows has for the look the shell copies into it.
#define MELVO_OWN_WINDOW_LOOK_PROPERTIES(X) \
  X(dark_mode, bool, write)                 \
  X(classic_look, bool, write)

#define MELVO_OWN_WINDOW_LOOK_FUNCTIONS(X) X(set_interface_size, int)

// The transport the compact player and the focus-mode window share.
#define MELVO_OWN_WINDOW_TRANSPORT_CALLBACKS(X) \
  X(play_pause_clicked)                         \
  X(previous_clicked)                           \
  X(next_clicked)                               \
  X(shuffle_clicked)                            \
  X(seek_requested, double)

// What the compact player copies from the main window on every sync.
#define MELVO_COMPACT_WINDOW_FORWARDED(X) \
  X(track_title, now_playing_title)       \
  X(track_artist, now_playing_artist)     \
  X(cover_image, cover_image)             \
  X(has_cover, has_cover)                 \
  X(is_playing, playing)                  \
  X(track_starting, awaiting_engine)      \
  X(can_go_previous, can_go_previous)     \
  X(can_go_next, can_go_next)             \
  X(shuffle_on, shuffle)                  \
  X(has_track, track_loaded)              \
  X(seekable, seekable)                   \
  X(duration_seconds, duration_seconds)   \
  X(elapsed_text, position_text)          \
  X(total_text, duration_text)            \
  X(playback_status, playback_status)     \
  X(playback_failure, playback_failure)   \
  X(volume, volume)

#define MELVO_COMPACT_WINDOW_PROPERTIES(X) \
  X(active_value, bool, write)             \
  X(position_seconds, double, write)       \
  X(seeking, bool, read)                   \
  X(floating_surface, bool, write)         \
  X(device_scale, double, write)           \
  X(main_clock, double, write)             \
  X(midnight_variant, bool, write)         \
  X(custom_palette, bool, write)           \
  X(palette_color_3, QColor, write)        \
  X(palette_color_5, QColor, write)

#define MELVO_COMPACT_WINDOW_CALLBACKS(X) \
  X(volume_changed, double)               \
  X(volume_committed)                     \
  X(mute_clicked)                         \
  X(close_clicked)                        \
  X(open_main_window)

// What the focus-mode window copies from the main window on every sync.
// The square cover is the panel's picture, the backdrop the card's.
#define MELVO_FOCUS_WINDOW_FORWARDED(X)         \
  X(track_title, now_playing_title)             \
  X(track_artist, now_playing_artist)           \
  X(playback_status, playback_status)           \
  X(playback_failure, playback_failure)         \
  X(elapsed_text, position_text)                \
  X(total_text, duration_text)                  \
  X(duration_seconds, duration_seconds)         \
  X(is_playing, playing)                        \
  X(track_starting, awaiting_engine)            \
  X(has_track, track_loaded)                    \
  X(seekable, seekable)                         \
  X(can_go_previous, can_go_previous)           \
  X(can_go_next, can_go_next)                   \
  X(shuffle_on, shuffle)                        \
  X(cover_image, cover_backdrop)                \
  X(backdrop_image, cover_backdrop_2)           \
  X(cover_accent_color, cover_accent)           \
  X(cover_accent_soft_color, cover_accent_soft) \
  X(cover_foreground_color, cover_accent_3)

#define MELVO_FOCUS_WINDOW_PROPERTIES(X) \
  X(has_cover, bool, write)              \
  X(position_seconds, double, write)     \
  X(seeking, bool, read)                 \
  X(floating_surface, bool, write)

#define MELVO_FOCUS_WINDOW_CALLBACKS(X) \
  X(exit_clicked)                       \
  X(close_requested)

#define MELVO_NOTICE_WINDOW_PROPERTIES(X) \
  X(notice_title, QString, write)         \
  X(track_title, QString, write)          \
  X(track_artist, QString, write)         \
  X(cover_image, QVariant, write)         \
  X(has_cover, bool, write)               \
  X(show_cover, bool, write)              \
  X(is_playing, bool, write)              \
  X(controls_mode, QString, write)        \
  X(background_opacity, double, write)    \
  X(hovered, bool, read)                  \
  X(surface_height, double, read)

#define MELVO_NOTICE_WINDOW_CALLBACKS(X) \
  X(close_clicked)                       \
  X(card_double_clicked)                 \
  X(previous_clicked)                    \
  X(play_pause_clicked)                  \
  X(next_clicked)                        \
  X(controls_used)                       \
  X(close_requested)

#define MELVO_OWN_LISTED_PROPERTY(name, type, access) \
  inline constexpr ::melvo::app::Property<type, ::melvo::app::Access::access> name{#name};
#define MELVO_OWN_LISTED_FORWARDED(name, main_name)                                                                  \
  inline constexpr ::melvo::app::Property<decltype(::melvo::mw::main_name)::Type, ::melvo::app::Access::write> name{ \
      #name};
#define MELVO_OWN_LISTED_CALLBACK(name, ...) inline constexpr ::melvo::app::Callback<__VA_ARGS__> name{#name};
#define MELVO_OWN_LISTED_FUNCTION(name, ...) inline constexpr ::melvo::app::Function<__VA_ARGS__> name{#name};

namespace melvo::app {

// The look's members, by the same names in each of the three windows.
namespace look {
MELVO_OWN_WINDOW_LOOK_PROPERTIES(MELVO_OWN_LISTED_PROPERTY)
MELVO_OWN_WINDOW_LOOK_FUNCTIONS(MELVO_OWN_LISTED_FUNCTION)
}  // namespace look

// The transport of the compact player and the focus-mode window.
namespace transport {
MELVO_OWN_WINDOW_TRANSPORT_CALLBACKS(MELVO_OWN_LISTED_CALLBACK)
}  // namespace transport

// The compact player's members.
namespace cw {
MELVO_COMPACT_WINDOW_FORWARDED(MELVO_OWN_LISTED_FORWARDED)
MELVO_COMPACT_WINDOW_PROPERTIES(MELVO_OWN_LISTED_PROPERTY)
MELVO_COMPACT_WINDOW_CALLBACKS(MELVO_OWN_LISTED_CALLBACK)
}  // namespace cw

// The focus-mode window's members.
namespace fw {
MELVO_FOCUS_WINDOW_FORWARDED(MELVO_OWN_LISTED_FORWARDED)
MELVO_FOCUS_WINDOW_PROPERTIES(MELVO_OWN_LISTED_PROPERTY)
MELVO_FOCUS_WINDOW_CALLBACKS(MELVO_OWN_LISTED_CALLBACK)
}  // namespace fw

// The playback notice's members.
namespace nw {
MELVO_NOTICE_WINDOW_PROPERTIES(MELVO_OWN_LISTED_PROPERTY)
MELVO_NOTICE_WINDOW_CALLBACKS(MELVO_OWN_LISTED_CALLBACK)
}  // namespace nw

// The whole lists, the look's and the transport's members included, for
// the cross-check.
std::vector<ListedMember> compact_window_members();
std::vector<ListedMember> focus_window_members();
std::vector<ListedMember> notice_window_members();

}  // namespace melvo::app
