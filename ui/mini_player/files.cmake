# The compact player: its window, the mini player panel and its volume
# control.
list(APPEND MELVO_QML_FILES
  mini_player/CompactPlayerWindow.qml
  mini_player/MiniPlayerPanel.qml
  mini_player/MiniPlayerButton.qml
  mini_player/VolumeControl.qml
  mini_player/VolumeWedge.qml
  mini_player/AccessibleSliderValue.qml
)
