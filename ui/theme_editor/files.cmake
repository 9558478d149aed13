list(APPEND MELVO_QML_FILES
  theme_editor/BackgroundGallery.qml
  theme_editor/ColorPickerField.qml
  theme_editor/ColorPickerPopup.qml
  theme_editor/PaletteEditor.qml
  theme_editor/ThemeGallery.qml
  theme_editor/ThemeTextButton.qml)
