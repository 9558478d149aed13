list(APPEND MELVO_QML_FILES queue_view/QueueView.qml)
