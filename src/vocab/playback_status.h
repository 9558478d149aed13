#pragma once

#include <array>
#include <string_view>
#include <utility>

#include <QObject>

// Where playback stands, as the player bar, the compact player and the
// focus-mode window show it under the track. C++ hands the window the enum;
// QML reads it as PlaybackStatus.Playing and shows its text in the UI
// language (LabelTranslator.playback_status_text). A failure carries its
// own message beside it. The desktop's "Playing"/"Paused"/"Stopped" are
// another vocabulary, made where the desktop is told.

namespace melvo::playback {

namespace PlaybackStatus {
Q_NAMESPACE
enum Status {
  Idle,            // nothing has played since the start
  Playing,         //
  Paused,          //
  PausedToResume,  // the last session's track restored, paused at its point
  Stopped,         // stopped by the user; Play starts again from the point
  Finished,        // the track ended and nothing followed it
  Failed,          // the track could not play; the message says why
};
Q_ENUM_NS(Status)
// One past the last, for range checks of values that arrive as numbers.
inline constexpr int kCount = Failed + 1;
}  // namespace PlaybackStatus

namespace status_detail {

inline constexpr std::array<std::pair<PlaybackStatus::Status, std::string_view>, PlaybackStatus::kCount> kTexts = {{
    {PlaybackStatus::Idle, "Sin reproducción"},
    {PlaybackStatus::Playing, "En reproducción"},
    {PlaybackStatus::Paused, "En pausa"},
    {PlaybackStatus::PausedToResume, "En pausa · Pulsa Play para continuar"},
    {PlaybackStatus::Stopped, "Detenida · Pulsa Play para continuar"},
    {PlaybackStatus::Finished, "Finalizada"},
    {PlaybackStatus::Failed, ""},
}};

}  // namespace status_detail

// The Spanish text of a status (a key of the translation tables); empty for
// Failed, whose text is its failure message.
constexpr std::string_view text_of(PlaybackStatus::Status status) {
  for (const auto& [s, text] : status_detail::kTexts)
    if (s == status) return text;
  return {};
}

}  // namespace melvo::playback
