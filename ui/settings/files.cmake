list(APPEND MELVO_QML_FILES
  settings/SettingsHost.qml
  settings/SettingsNavItem.qml
  settings/SettingsNoticeLine.qml
  settings/SettingsScreen.qml
  settings/SettingsSearchResultRow.qml
  settings/SettingsSearchResults.qml
  settings/SettingsShell.qml)
include(${CMAKE_CURRENT_LIST_DIR}/sections/files.cmake)
