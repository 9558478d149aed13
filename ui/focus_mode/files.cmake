list(APPEND MELVO_QML_FILES focus_mode/FocusModeWindow.qml focus_mode/FocusModePanel.qml focus_mode/TransportButton.qml
    focus_mode/ToolbarButton.qml focus_mode/TitleSearchInput.qml)
