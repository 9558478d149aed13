list(APPEND MELVO_QML_FILES
  item_rows/LibraryListRow.qml
  item_rows/ListRowActionBar.qml
  item_rows/ListRowFolder.qml
  item_rows/ListRowFolderGroup.qml
  item_rows/GroupSelectButton.qml
  item_rows/ListRowPlaylistButton.qml
  item_rows/RowMenuPopup.qml
  item_rows/RowPlace.qml
  item_rows/TrackSelectButton.qml)
