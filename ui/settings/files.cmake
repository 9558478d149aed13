list(APPEND MELVO_QML_FILES settings/SettingsScreen.qml)
