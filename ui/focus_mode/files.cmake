list(APPEND MELVO_QML_FILES focus_mode/FocusModeWindow.qml focus_mode/FocusModePanel.qml)
