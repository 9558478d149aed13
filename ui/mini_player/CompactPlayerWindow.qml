import QtQuick
import QtQuick.Window
import Melvo

// The compact player window: a small frameless strip above other windows
// whose only content is the mini player panel. It holds no player state of
// its own: the application copies the main window's state into these
// properties and routes the callbacks to the main window's player
// callbacks. Closing it only hides it.
Window {
    id: root

    property string track_title: ""
    property string track_artist: ""
    property var cover_image
    property bool has_cover: false
    property bool is_playing: false
    // While a track is starting, play/pause, previous, next and seeking
    // are unavailable.
    property bool track_starting: false
    property bool can_go_previous: false
    property bool can_go_next: false
    property bool shuffle_on: false
    property bool has_track: false
    property bool seekable: false
    property real duration_seconds: 0
    // The panel's own seek state under the window's names: the application
    // writes the position only while `seeking` is false.
    property alias position_seconds: panel.position
    readonly property alias seeking: panel.dragging
    property string elapsed_text: ""
    property string total_text: ""
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property real volume: 0
    // The application shows the compact player.
    property bool active_value: false
    property bool dark_mode: false
    property bool classic_look: false
    property bool midnight_variant: false
    property bool custom_palette: false
    property color palette_color_3: "transparent"
    property color palette_color_5: "transparent"
    // Shown as a floating surface: a transparent window with an inset,
    // rounded card.
    property bool floating_surface: true
    // Device pixels to one of the window's pixels where it is drawn.
    property real device_scale: 1
    // The main window's animation clock in seconds, written on its ticks
    // while it runs.
    property real main_clock: 0

    readonly property real card_inset: floating_surface ? Theme.px(2) : 0
    readonly property real card_width: floating_surface ? Theme.px(368) - Theme.px(4) : Theme.px(368)
    readonly property real card_height: floating_surface ? Theme.px(74) - Theme.px(4) : Theme.px(74)

    signal play_pause_clicked()
    signal previous_clicked()
    signal next_clicked()
    signal shuffle_clicked()
    signal seek_requested(real seconds)
    signal volume_changed(real volume)
    signal volume_committed()
    signal mute_clicked()
    signal close_clicked()
    signal open_main_window()

    // Stored as given; lengths clamp it where they are computed.
    function set_interface_size(percent: int) {
        Theme.interface_scale_percent = percent
    }

    onClassic_lookChanged: Theme.classic_look = classic_look
    onDark_modeChanged: Theme.dark_mode = dark_mode
    onMidnight_variantChanged: Theme.deep_dark = midnight_variant
    onCustom_paletteChanged: Theme.custom_palette = custom_palette
    onPalette_color_3Changed: Theme.player_color = palette_color_3
    onPalette_color_5Changed: Theme.controls_color = palette_color_5
    onMain_clockChanged: panel.follow_clock()
    // A close request from the window system hides the player like its own
    // close button; the window stays.
    onClosing: (close) => {
        close.accepted = false
        root.close_clicked()
    }

    title: qsTr("Melvo · Reproductor compacto")
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    // The limits follow the scale itself, not the window's size: a window
    // that exists natively reports its new size only once the window
    // system has applied it, and a window manager holds it within the
    // limits it already has, so limits bound to the size would keep the
    // first size for good.
    readonly property size scaled_size: Qt.size(Theme.px(368), Theme.px(74))
    width: scaled_size.width
    height: scaled_size.height
    minimumWidth: scaled_size.width
    maximumWidth: scaled_size.width
    minimumHeight: scaled_size.height
    maximumHeight: scaled_size.height
    color: floating_surface ? "transparent" : Theme.surface_16
    visible: false

    // The only element that holds the keyboard focus: Space without a
    // modifier plays or pauses, once per press.
    Item {
        id: key_scope
        objectName: "key_scope"
        x: Theme.px(184)
        y: Theme.px(37)
        width: 0
        height: 0
        focus: true
        Keys.onPressed: (event) => {
            const modifiers = Qt.AltModifier | Qt.ControlModifier | Qt.ShiftModifier | Qt.MetaModifier
            if (event.text !== " " || (event.modifiers & modifiers) !== 0) {
                event.accepted = false
                return
            }
            event.accepted = true
            if (!event.isAutoRepeat && !root.track_starting)
                root.play_pause_clicked()
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        x: root.card_inset
        y: root.card_inset
        width: root.card_width
        height: root.card_height
        color: Theme.surface_16
        border.width: Theme.px(1)
        border.color: Theme.surface_5
        radius: root.floating_surface ? Theme.px(9) : 0

        MiniPlayerPanel {
            id: panel
            objectName: "panel"
            width: root.card_width
            height: root.card_height
            title: root.track_title
            artist: root.track_artist
            playback_status: root.playback_status
            playback_failure: root.playback_failure
            position_text: root.elapsed_text
            duration_text: root.total_text
            duration: root.duration_seconds
            playing: root.is_playing
            shuffle: root.shuffle_on
            has_previous: root.can_go_previous
            has_next: root.can_go_next
            track_starting: root.track_starting
            has_track: root.has_track
            seekable: root.seekable
            has_cover: root.has_cover
            cover_image: root.cover_image
            volume: root.volume
            dark: root.dark_mode
            shown: root.active_value
            device_scale: root.device_scale
            onPlay_pause: root.play_pause_clicked()
            onPrevious: root.previous_clicked()
            onNext: root.next_clicked()
            onToggle_shuffle: root.shuffle_clicked()
            onSeek: (seconds) => root.seek_requested(seconds)
            onVolume_changed: (level) => root.volume_changed(level)
            onVolume_committed: root.volume_committed()
            onToggle_mute: root.mute_clicked()
            onClose: root.close_clicked()
            onShow_main_window: root.open_main_window()
        }
    }
}
