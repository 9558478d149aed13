list(APPEND MELVO_QML_FILES
  track_rows/RowIconButton.qml
  track_rows/TrackColumnCell.qml
  track_rows/TrackRow.qml
  track_rows/RowData.js)
