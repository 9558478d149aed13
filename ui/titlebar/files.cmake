list(APPEND MELVO_QML_FILES titlebar/TitleBar.qml titlebar/UpdateBanner.qml
    titlebar/WindowDragRegion.qml titlebar/UpdateBannerButton.qml titlebar/OpenViewButton.qml)
