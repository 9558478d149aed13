# The QML files the main window reads from its start to its first idle
# moment with an empty library, in the order it reads them. ui/CMakeLists.txt
# links them first. Taken from the real program under gdb, with a breakpoint
# on the generated cache loader's Registry::lookupCachedUnit that logs each
# URL it is asked for; a file missing here still works, it only lies among
# the others in the program file.
set(MELVO_STARTUP_QML_FILES
  main/MainWindow.qml
  track_rows/RowData.qml
  globals/Theme.qml
  globals/VisualisationState.qml
  main/MainBody.qml
  titlebar/OpenViewButton.qml
  action_button/ActionButton.qml
  tooltip/TooltipTriggerArea.qml
  globals/Icon.qml
  titlebar/TitleBar.qml
  focus_mode/TitleSearchInput.qml
  focus_mode/ToolbarButton.qml
  folder_views/OptionalPart.qml
  titlebar/WindowDragRegion.qml
  player_bar/PlayerBar.qml
  queue_view/QueueSidePanel.qml
  queue_view/QueuePanelEmptyState.qml
  player_bar/PlayerBarButton.qml
  player_bar/WaveSlider.qml
  main/WindowResizeFrame.qml
  main/WindowCredits.qml
  main/MainContentArea.qml
  content_host/MainContentHost.qml
  library_results/LibraryResultsPage.qml
  library_results/HomePageHost.qml
  library_results/HomeRowValues.qml
  home_page/HomePage.qml
  library_results/PageScrollView.qml
  library_results/PlainScrollView.qml
  library_results/PlainScrollBar.qml
  home_page/HomeRecentLink.qml
  home_page/HomeShortcutRow.qml
  home_page/ShortcutCard.qml
  home_page/HomeRecentEmptyText.qml
  main/WindowKeyMap.qml
  main/KeyBinding.qml
  main/FileDropZone.qml
  content_host/LibraryHeaderColumn.qml
  library_source/LibrarySourceHeading.qml
  library_source/LibraryHeaderStrip.qml
  library_source/TabButton.qml
  library_toolbar/LibraryToolbar.qml
  library_toolbar/LibraryListPicker.qml
  library_toolbar/LibraryActionButton.qml
  library_toolbar/AddMusicButton.qml
  library_toolbar/AddButton.qml
  library_source/LibraryHeaderDivider.qml
)
