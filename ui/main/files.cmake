# The main window: root component, its hosts and the C++ behind its callbacks.
list(APPEND MELVO_QML_FILES
  main/MainWindow.qml
  main/KeyBinding.qml
  main/MainBody.qml
  main/MainContentArea.qml
  main/MainOverlayHost.qml
  main/SupportHost.qml
  main/QueueHost.qml
  main/TransparentBackdrop.qml
  main/FileDropOverlay.qml
  main/CreditsPopup.qml
  main/WindowCredits.qml
  main/WindowKeyMap.qml
  main/WindowResizeFrame.qml
  main/FileDropZone.qml
)
list(APPEND MELVO_UI_SOURCES
  main/main_window_handlers.cpp
  main/main_window_handlers.h
  main/window_support.cpp
  main/window_support.h
)

# The type registration includes C++ headers by their bare file name.
if(NOT TARGET melvo_ui_main_headers)
  add_library(melvo_ui_main_headers INTERFACE)
  target_include_directories(melvo_ui_main_headers INTERFACE ${CMAKE_CURRENT_LIST_DIR})
endif()
list(APPEND MELVO_UI_LINKS melvo_ui_main_headers)
