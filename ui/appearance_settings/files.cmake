list(APPEND MELVO_QML_FILES
  appearance_settings/AppearanceSectionHeading.qml
  appearance_settings/FooterActionButton.qml
  appearance_settings/InterfaceSizePresetItem.qml)
