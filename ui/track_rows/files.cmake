set_source_files_properties(track_rows/RowData.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND MELVO_QML_FILES
  track_rows/LazyTooltip.qml
  track_rows/RowData.qml
  track_rows/RowIconButton.qml
  track_rows/TrackCoverTile.qml
  track_rows/TrackRow.qml)
list(APPEND MELVO_UI_SOURCES
  track_rows/track_row_texts.cpp
  track_rows/track_row_texts.h)
