list(APPEND MELVO_QML_FILES main/MainWindow.qml)
