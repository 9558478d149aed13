list(APPEND MELVO_QML_FILES titlebar/TitleBar.qml titlebar/UpdateBanner.qml
    titlebar/WindowDragRegion.qml titlebar/UpdateBannerButton.qml titlebar/OpenViewButton.qml)
list(APPEND MELVO_UI_SOURCES titlebar/window_moves.cpp titlebar/window_moves.h)
# A move the window system runs ends in a release the program assumes.
list(APPEND MELVO_UI_LINKS Qt6::GuiPrivate)
