list(APPEND MELVO_QML_FILES player_bar/PlayerBar.qml player_bar/PlayerBarButton.qml player_bar/PlayerSlider.qml)
