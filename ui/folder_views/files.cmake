# The folders view: the browser of the music folders (list or tree), its
# folder rows with their check boxes, and the row of the open folder.
list(APPEND MELVO_QML_FILES
  folder_views/SelectionCheckbox.qml
  folder_views/FolderTreeRow.qml
  folder_views/FolderBrowserEntry.qml
  folder_views/FolderBrowser.qml
  folder_views/FolderBrowserPage.qml
  folder_views/FolderTreePage.qml
)
# These files show their optional parts through Loaders with inline
# components, which Qt 6.4 cannot create under `pragma ComponentBehavior:
# Bound`; without the pragma the linter reports every id reached from those
# components. Linted again once the parts become Repeaters or files.
set_source_files_properties(
  folder_views/SelectionCheckbox.qml
  folder_views/FolderTreeRow.qml
  folder_views/FolderBrowserEntry.qml
  folder_views/FolderBrowser.qml
  PROPERTIES QT_QML_SKIP_QMLLINT TRUE)
