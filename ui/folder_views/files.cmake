# The folders view: the browser of the music folders (list or tree), its
# folder rows with their check boxes, and the tree of the open folder.
list(APPEND MELVO_QML_FILES
  folder_views/OptionalPart.qml
  folder_views/SelectionCheckbox.qml
  folder_views/FolderTreeRow.qml
  folder_views/FolderTree.qml
  folder_views/FolderBrowserEntry.qml
  folder_views/FolderBrowser.qml
  folder_views/FolderBrowserPage.qml
  folder_views/FolderTreePage.qml
)
