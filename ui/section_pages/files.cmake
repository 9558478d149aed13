list(APPEND MELVO_QML_FILES
  section_pages/CatalogColumnHeader.qml
  section_pages/ColumnsButton.qml
  section_pages/ContextMenuEntry.qml
  section_pages/ContentStatusLine.qml
  section_pages/EmptyPlaylistState.qml
  section_pages/EmptyStateActionButton.qml
  section_pages/LibraryEmptyState.qml
  section_pages/LibraryPagerBar.qml
  section_pages/LibraryListPage.qml
  section_pages/ListScrollBar.qml
  section_pages/PagerButton.qml
  section_pages/PlaylistPrompt.qml
  section_pages/SongContextMenu.qml)
