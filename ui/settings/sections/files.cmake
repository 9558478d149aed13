list(APPEND MELVO_QML_FILES
  settings/sections/AboutSettingsPage.qml
  settings/sections/AdvancedSettingsPage.qml
  settings/sections/AppearanceSettingsPage.qml
  settings/sections/GeneralSettingsPage.qml
  settings/sections/LibrarySettingsPage.qml
  settings/sections/MusicFolderRow.qml
  settings/sections/NotificationPositionOption.qml
  settings/sections/NotificationSettingsPage.qml
  settings/sections/NotificationStyleCard.qml
  settings/sections/OptionStrip.qml
  settings/sections/PlaybackSettingsPage.qml
  settings/sections/ShortcutChordRow.qml
  settings/sections/ShortcutsSettingsPage.qml)
