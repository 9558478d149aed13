list(APPEND MELVO_QML_FILES playback_notice/PlaybackNoticeWindow.qml playback_notice/NoticeCover.qml
    playback_notice/NoticeCloseIcon.qml playback_notice/NoticeControls.qml)
