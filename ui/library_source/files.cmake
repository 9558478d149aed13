# The library's section tabs, the heading that names the listing's source and
# the breadcrumb that leads one level back out of a narrowed listing.
list(APPEND MELVO_QML_FILES
  library_source/TabButton.qml
  library_source/LibraryHeaderStrip.qml
  library_source/LibraryHeaderDivider.qml
  library_source/LibrarySourceHeading.qml
  library_source/FolderBreadcrumb.qml
)
