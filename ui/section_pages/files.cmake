list(APPEND MELVO_QML_FILES
  section_pages/LibraryEmptyState.qml
  section_pages/LibraryPagerBar.qml
  section_pages/LibraryListPage.qml)
