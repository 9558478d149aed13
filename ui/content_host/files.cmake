list(APPEND MELVO_QML_FILES content_host/MainContentHost.qml content_host/PlaylistSwitcherPopup.qml
    content_host/SwitcherEntry.qml content_host/PlaylistDialogsPopup.qml
    content_host/PlaylistDialogButton.qml content_host/PlaylistDialogField.qml content_host/CollectionHeader.qml
    content_host/PlaylistCoverEditor.qml content_host/LibraryHeaderColumn.qml)
