pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Melvo

// The focus-mode window: a frameless, resizable window around the focus
// panel. It has no player state of its own: the shell copies the main
// window's state into these properties while the window is shown, and
// routes its signals to the main window's player callbacks. The window adds
// the card and its cover look, a strip along the top that moves the window,
// the round exit button, and keeps its own theme flags in step.
Window {
    id: root

    property string track_title: ""
    property string track_artist: ""
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property string elapsed_text: ""
    property string total_text: ""
    property real duration_seconds: 0
    // The panel's own seek state, under the window's names.
    property alias position_seconds: panel.position
    readonly property alias seeking: panel.dragging
    property bool is_playing: false
    property bool track_starting: false
    property bool has_track: false
    property bool seekable: false
    property bool can_go_previous: false
    property bool can_go_next: false
    property bool shuffle_on: false
    property var cover_image
    property bool has_cover: false
    property var backdrop_image
    property color cover_accent_color: "transparent"
    property color cover_accent_soft_color: "transparent"
    property color cover_foreground_color: "transparent"
    property bool dark_mode: false
    property bool classic_look: false
    property bool floating_surface: true

    readonly property real card_inset: floating_surface ? Theme.px(8) : 0
    readonly property real card_width: floating_surface ? width - Theme.px(16) : width
    readonly property real card_height: floating_surface ? height - Theme.px(16) : height
    readonly property real exit_x: card_width - Theme.px(58)
    readonly property string exit_label: qsTr("Salir del modo concentración")

    signal previous_clicked()
    signal play_pause_clicked()
    signal next_clicked()
    signal shuffle_clicked()
    signal seek_requested(real seconds)
    signal exit_clicked()
    // The window system asked to close the window; it stays and the shell
    // decides.
    signal close_requested()

    function set_interface_size(percent: int) {
        Theme.interface_scale_percent = percent
    }

    onClosing: (close) => {
        close.accepted = false
        root.close_requested()
    }
    onClassic_lookChanged: Theme.classic_look = classic_look
    onDark_modeChanged: Theme.dark_mode = dark_mode

    title: qsTr("Melvo · Modo concentración")
    flags: Qt.Window | Qt.FramelessWindowHint
    color: floating_surface ? "transparent" : Theme.surface_13
    visible: false
    minimumWidth: Theme.px(400)
    minimumHeight: Theme.px(400)
    width: Theme.px(520)
    height: Theme.px(460)

    Rectangle {
        id: card
        objectName: "focus_card"
        x: root.card_inset
        y: root.card_inset
        width: root.card_width
        height: root.card_height
        radius: root.floating_surface ? Theme.px(18) : 0
        border.width: Theme.px(1)
        border.color: Theme.surface_5
        color: root.has_cover ? "#0B1728" : Theme.surface_16

        OptionalPart {
            objectName: "focus_backdrop"
            active: root.has_cover
            // The cover shows through the card's own dark blue at a fifth
            // of its strength: the panel's light texts then read at 4.5:1
            // or more on any cover, a white one included.
            FittedImage {
                width: root.card_width
                height: root.card_height
                image: root.backdrop_image
                stretch: true
                radius: card.radius
                opacity: 0.2
            }
        }

        Rectangle {
            objectName: "focus_scrim"
            width: root.card_width
            height: root.card_height
            radius: card.radius
            color: root.has_cover ? "#1FC40711" : "transparent"
        }

        WindowDragRegion {
            objectName: "focus_drag_strip"
            width: root.card_width
            height: Theme.px(36)
        }

        // The exit button explains itself by its icon alone: no tooltip.
        ActionButton {
            id: exit_button
            objectName: "focus_exit_button"
            x: root.exit_x
            y: Theme.px(12)
            width: Theme.px(44)
            height: Theme.px(44)
            radius: Theme.px(22)
            rest_fill: root.has_cover ? root.cover_accent_soft_color : Theme.surface_7
            hover_fill: root.has_cover ? root.cover_accent_color : Theme.surface_9
            has_tooltip: false
            accessible_name: root.exit_label
            onTriggered: root.exit_clicked()

            Icon {
                objectName: "focus_exit_icon"
                x: Theme.px(13)
                y: Theme.px(13)
                width: Theme.px(18)
                height: Theme.px(18)
                name: "close"
                color: root.has_cover ? root.cover_foreground_color : Theme.ink_6
            }
        }

        // The panel's root takes no pointer input, so the strip and the exit
        // button stay usable wherever no panel control covers them.
        FocusModePanel {
            id: panel
            objectName: "focus_panel"
            area_width: root.card_width
            area_height: root.card_height
            title: root.track_title
            artist: root.track_artist
            playback_status: root.playback_status
            playback_failure: root.playback_failure
            position_text: root.elapsed_text
            duration_text: root.total_text
            duration: root.duration_seconds
            cover_image: root.cover_image
            has_cover: root.has_cover
            cover_color: root.cover_accent_color
            cover_color_soft: root.cover_accent_soft_color
            cover_on_color: root.cover_foreground_color
            playing: root.is_playing
            shuffle: root.shuffle_on
            has_previous: root.can_go_previous
            has_next: root.can_go_next
            has_track: root.has_track
            seekable: root.seekable
            track_starting: root.track_starting
            onToggle_shuffle: root.shuffle_clicked()
            onPrevious: root.previous_clicked()
            onPlay_pause: root.play_pause_clicked()
            onNext: root.next_clicked()
            onSeek: (position) => root.seek_requested(position)
        }
    }

    // The frameless window is resized from its edges.
    WindowResizeFrame {
        objectName: "focus_resize_frame"
        width: root.width
        height: root.height
    }
}
