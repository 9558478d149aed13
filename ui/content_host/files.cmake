list(APPEND MELVO_QML_FILES content_host/MainContentHost.qml)
