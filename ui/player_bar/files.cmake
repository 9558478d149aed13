list(APPEND MELVO_QML_FILES player_bar/PlayerBar.qml)
