# The library pages under the toolbar: the add-songs picker's header, the
# home page's scroll view and the values it reads of a page row, the list
# with its summary line, and the action button that the header pages share.
list(APPEND MELVO_QML_FILES
  library_results/HeaderActionButton.qml
  library_results/PickerHeader.qml
  library_results/PageScrollView.qml
  library_results/PlainScrollView.qml
  library_results/PlainScrollBar.qml
  library_results/HomeRowValues.qml
  library_results/HomePageHost.qml
  library_results/LibraryResultsPage.qml
)
