# The header pages of the individual files and of the playlists.
list(APPEND MELVO_QML_FILES
  library_list_parts/IndividualFilesHeader.qml
  library_list_parts/PlaylistsSectionHeader.qml
)
