list(APPEND MELVO_QML_FILES playlist_panel/PlaylistPanel.qml playlist_panel/PlaylistPanelRow.qml
    playlist_panel/PlaylistPanelPager.qml playlist_panel/PlaylistPageButton.qml)
