import QtQuick
import QtQuick.Window
import Melvo

// The focus-mode window. It has no player state of its own: the shell
// copies the main window's state into these properties on every sync, and
// the window keeps its own theme flags in step with them.
Window {
    id: root

    property string now_playing_title: ""
    property string now_playing_artist: ""
    property string playback_status: ""
    property string position_text: ""
    property string duration_text: ""
    property real duration_seconds: 0
    property bool seekable: false
    property bool playing: false
    property bool track_loaded: false
    property bool shuffle: false
    property bool awaiting_engine: false
    property bool can_go_next: false
    property bool can_go_previous: false
    property color cover_accent: "#4A91F5"
    property color cover_accent_soft: "#994A91F5"
    property color cover_accent_3: "#FFFFFF"
    property var cover_backdrop
    property var cover_backdrop_2
    property bool has_cover_backdrop: false
    property bool classic_theme: false
    property bool dark: false
    property bool transparent_window: true

    readonly property real inner_width: transparent_window ? width - 16 * Theme.scale : width
    readonly property real inner_height: transparent_window ? height - 16 * Theme.scale : height

    signal seek(real seconds)
    signal previous_requested()
    signal play_pause_requested()
    signal next_requested()
    signal shuffle_requested()
    signal exit_requested()

    onClassic_themeChanged: Theme.classic_look = classic_theme
    onDarkChanged: Theme.dark_mode = dark

    color: "transparent"
    visible: false
    width: 1000
    height: 700

    Rectangle {
        id: frame
        objectName: "focus_frame"
        x: (root.width - root.inner_width) / 2
        y: (root.height - root.inner_height) / 2
        width: root.inner_width
        height: root.inner_height
        radius: root.transparent_window ? 18 * Theme.scale : 0
        border.width: 1 * Theme.scale
        border.color: Theme.surface_5
        color: root.has_cover_backdrop ? "#0B1728" : Theme.surface_16
        clip: true

        FocusModePanel {
            id: panel
            objectName: "focus_panel"
            width: root.inner_width
            height: root.inner_height
            title: root.now_playing_title
            artist: root.now_playing_artist
            status_line: root.playback_status
            position_text: root.position_text
            duration_text: root.duration_text
            duration_seconds: root.duration_seconds
            seekable: root.seekable
            playing: root.playing
            song_loaded: root.track_loaded
            shuffle: root.shuffle
            awaiting_engine: root.awaiting_engine
            next_available: root.can_go_next
            previous_available: root.can_go_previous
            backdrop_present: root.has_cover_backdrop
            onSeek_requested: (seconds) => root.seek(seconds)
            onPrevious_clicked: root.previous_requested()
            onPlay_pause_clicked: root.play_pause_requested()
            onNext_clicked: root.next_requested()
            onShuffle_clicked: root.shuffle_requested()
            onExit_clicked: root.exit_requested()
        }

        Rectangle {
            anchors.fill: parent
            radius: frame.radius
            color: root.has_cover_backdrop ? Qt.rgba(0xC4 / 255, 0x07 / 255, 0x11 / 255, 0x1F / 255) : "transparent"
        }
    }
}
