# The queue: the full-size view and the side panel at the foot of the player bar.
list(APPEND MELVO_QML_FILES
  queue_view/QueueView.qml
  queue_view/QueueActionButton.qml
  queue_view/QueueActionButtonIcon.qml
  queue_view/QueueSaveForm.qml
  queue_view/QueueTextField.qml
  queue_view/QueueClearConfirm.qml
  queue_view/QueueEmptyNotice.qml
  queue_view/QueueViewRow.qml
  queue_view/QueueRowMenu.qml
  queue_view/QueueNoticeBar.qml
  queue_view/QueuePageButton.qml
  queue_view/QueueSidePanel.qml
  queue_view/QueuePanelEmptyState.qml
  queue_view/QueuePanelList.qml
  queue_view/QueuePanelRow.qml
)
list(APPEND MELVO_UI_SOURCES
  queue_view/queue_selection.cpp
  queue_view/queue_selection.h)
