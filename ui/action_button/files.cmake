list(APPEND MELVO_QML_FILES action_button/ActionButton.qml action_button/IconLabelButton.qml)
