# The preview card the theme gallery shows once per built-in theme.
list(APPEND MELVO_QML_FILES
  theme_preview/ThemePreviewCard.qml)
