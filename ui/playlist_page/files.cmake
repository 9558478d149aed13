# The head of an open playlist on the library list page.
list(APPEND MELVO_QML_FILES
  playlist_page/PlaylistHeader.qml
)
