# The shared parts of the settings pages: option rows, their switch, dropdown
# and buttons, and the group titles.
list(APPEND MELVO_QML_FILES
  settings_controls/SettingsDropdown.qml
  settings_controls/SettingsGroupTitle.qml
  settings_controls/SettingsOptionRow.qml
  settings_controls/SettingsOptionSwitch.qml
  settings_controls/SettingsRowActionButton.qml)
