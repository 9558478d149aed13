# The library toolbar: its row of conditional actions, the list picker and the
# pair of add buttons.
list(APPEND MELVO_QML_FILES
  library_toolbar/LibraryToolbar.qml
  library_toolbar/LibraryActionButton.qml
  library_toolbar/LibraryListPicker.qml
  library_toolbar/AddMusicButton.qml
  library_toolbar/AddButton.qml
)
