list(APPEND MELVO_QML_FILES
  settings/SettingsNoticeLine.qml
  settings/SettingsScreen.qml)
