#pragma once

#include <QObject>

// What the settings pages ask of the program with one click: the switches
// that save a preference, the choices of the theme and the background, and
// the maintenance tools. QML sends them as SettingsAction.RememberVolume, so
// a misspelt one fails the lint; the settings handlers take them as the
// enum, never as text.

namespace melvo::settings {

namespace SettingsAction {
Q_NAMESPACE
enum Action {
  // The library group: saved, then the indexer's scan options are sent again.
  WatchLibrary,
  ScanAtStart,
  ScanSubfolders,
  RememberWindow,
  ScanMinimum0,
  ScanMinimum1,
  ScanMinimum5,
  // The playback group: saved, then the engine's two settings are sent again.
  SkipSilence,
  InitialRepeat,
  RememberVolume,
  NormalizeVolume,
  RememberShuffle,
  AdvanceAfterTrack,
  // The player's visualisation.
  WaveformOn,
  WaveformOff,
  LiveLevels,
  LiveLevelsRounded,
  LiveLevelsSquare,
  RememberTrack,
  PreferPrimaryMonitor,
  // The theme modes, and the look's own colours back.
  ThemeLight,
  ThemeDark,
  ThemeMidnight,
  ThemeTransparent,
  ThemeSystem,
  ThemeClassic,
  ThemeClassicLight,
  ThemeDefault,
  // The two background slots of the transparent theme.
  BackgroundUse1,
  BackgroundUse2,
  BackgroundPick1,
  BackgroundPick2,
  BackgroundReset,
  ExportTheme,
  ImportTheme,
  ResetNotifications,
  PreviewNotification,
  OpenCompactPlayer,
  AddFolder,
  // The updater's check and its automatic check.
  Updates,
  UpdatesAuto,
  Autostart,
  Rescan,
  Legal,
  SystemInfo,
  ExportLog,
  CheckLibrary,
  ClearCoverCache,
  ExportPreferences,
  ImportPreferences,
  ResetPreferences,
  // The main window answers these itself: the credits over the window and
  // the start-up sound's switch and its test.
  Credits,
  StartupSound,
  PlayEcho,
};
Q_ENUM_NS(Action)
// One past the last, for range checks of values that arrive as numbers.
inline constexpr int kCount = PlayEcho + 1;
}  // namespace SettingsAction

}  // namespace melvo::settings
