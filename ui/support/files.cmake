list(APPEND MELVO_QML_FILES support/SupportDialog.qml support/CreditsDialog.qml)
