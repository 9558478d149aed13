# The parts of the Library settings page: its buttons with the add-folder
# plus cell, the folder options menu and the catalog options panel.
list(APPEND MELVO_QML_FILES
  library_settings/AddFolderPlusIcon.qml
  library_settings/CatalogOptionsPanel.qml
  library_settings/FolderOptionsMenu.qml
  library_settings/LibraryPageButton.qml)
