# The player bar: now-playing panel, its controls, sliders and live levels.
list(APPEND MELVO_QML_FILES
  player_bar/PlayerBar.qml
  player_bar/PlayerBarButton.qml
  player_bar/WaveSlider.qml
  player_bar/PlayingListRow.qml
  player_bar/LiveLevelMeter.qml
)
list(APPEND MELVO_UI_SOURCES
  player_bar/fitted_image.cpp
  player_bar/fitted_image.h
)
