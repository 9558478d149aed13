# The parts of the About settings page: the banner card with its sound-wave
# picture, the information rows, the icon badge and the pill label.
list(APPEND MELVO_QML_FILES
  about_settings/AboutCardWaveform.qml
  about_settings/AboutInfoRow.qml
  about_settings/AboutLevelRow.qml
  about_settings/AboutPageCard.qml
  about_settings/AboutSharedWidget.qml
  about_settings/PillLabel.qml)
