pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The whole content of the focus-mode window: the current track large and
// centred, with its status badge, a seek slider and four transport buttons.
// It holds no player state: the window binds every input, and each user
// action leaves through one of the five signals. With a cover the panel
// takes fixed light colours and the cover's own; without one, the theme's.
Item {
    id: panel

    property real area_width: 0
    property real area_height: 0
    property string title: ""
    property string artist: ""
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property string position_text: ""
    property string duration_text: ""
    property real duration: 0
    // The slider's value: the application writes it while no drag is under way.
    property alias position: slider.value
    property var cover_image
    property bool has_cover: false
    property color cover_color: "transparent"
    property color cover_color_soft: "transparent"
    property color cover_on_color: "transparent"
    property bool playing: false
    property bool shuffle: false
    property bool has_previous: false
    property bool has_next: false
    property bool has_track: false
    property bool seekable: false
    property bool track_starting: false
    // From the first value change of a drag until its release or cancel.
    property bool dragging: false

    readonly property bool compact: area_height < Theme.px(400)
    readonly property real column_width: Math.min(area_width - Theme.px(64), Theme.px(440))
    readonly property real column_x: (area_width - column_width) / 2
    readonly property real cover_size: Theme.px(compact ? 100 : 120)
    readonly property real cover_x: (area_width - cover_size) / 2
    readonly property real cover_y: Theme.px(compact ? 20 : 26)
    readonly property real caption_y: cover_y + cover_size + Theme.px(compact ? 8 : 12)
    readonly property real title_y: caption_y + Theme.px(24)
    readonly property real artist_y: title_y + Theme.px(34)
    readonly property real badge_y: artist_y + Theme.px(32)
    readonly property real slider_y: badge_y + Theme.px(31)
    readonly property real times_y: slider_y + Theme.px(21)
    readonly property real row_x: (area_width - Theme.px(238)) / 2
    readonly property real row_y: times_y + Theme.px(22)

    readonly property string shuffle_label: shuffle ? qsTr("Desactivar reproducción aleatoria")
                                                    : qsTr("Activar reproducción aleatoria")
    readonly property string previous_label: qsTr("Canción anterior")
    readonly property string play_label: playing ? qsTr("Pausar") : qsTr("Reproducir")
    readonly property string next_label: qsTr("Canción siguiente")
    readonly property string play_icon_name: playing ? "pause" : "play"
    readonly property bool previous_enabled: has_previous && !track_starting
    readonly property bool next_enabled: has_next && !track_starting

    readonly property color shuffle_icon_color: has_cover ? cover_on_color : Theme.tint_5
    readonly property color play_icon_color: has_cover ? cover_on_color : Theme.on_accent
    readonly property color previous_icon_color: transport_icon_color(previous_enabled)
    readonly property color next_icon_color: transport_icon_color(next_enabled)
    readonly property color muted_text_color: has_cover ? "#A9BFD9" : Theme.muted_3

    signal toggle_shuffle()
    signal previous()
    signal play_pause()
    signal next()
    signal seek(real position)

    function transport_icon_color(enabled: bool): color {
        if (has_cover)
            return enabled ? "#F7F9FF" : "#708197"
        return enabled ? Theme.tint_5 : Theme.muted_2
    }

    // Each button's own click path: the accessible action checks the
    // enabling condition first, since only the touch area is disabled.
    function click_shuffle() { if (!track_starting) toggle_shuffle() }
    function click_previous() { if (previous_enabled) previous() }
    function click_play() { if (!track_starting) play_pause() }
    function click_next() { if (next_enabled) next() }

    width: area_width
    height: area_height

    Rectangle {
        id: cover_box
        objectName: "focus_cover_box"
        x: panel.cover_x
        y: panel.cover_y
        width: panel.cover_size
        height: panel.cover_size
        radius: Theme.px(16)
        color: Theme.surface_3
        border.width: Theme.px(1)
        border.color: "#80FFFF"

        OptionalPart {
            objectName: "focus_cover_image"
            active: panel.has_cover
            x: Theme.px(2)
            y: Theme.px(2)
            FittedImage {
                width: panel.cover_size - Theme.px(4)
                height: panel.cover_size - Theme.px(4)
                image: panel.cover_image
                crop: true
                // The box's rounding, less the 2 px inset.
                radius: Theme.px(14)
                Accessible.role: Accessible.Graphic
            }
        }
        OptionalPart {
            objectName: "focus_cover_placeholder"
            active: !panel.has_cover
            x: (panel.cover_size - Theme.px(60)) / 2
            y: (panel.cover_size - Theme.px(60)) / 2
            Icon {
                width: Theme.px(60)
                height: Theme.px(60)
                name: "music"
                color: Theme.tint_2
            }
        }
    }

    Text {
        objectName: "focus_caption"
        x: Theme.px(24)
        y: panel.caption_y
        width: panel.area_width - Theme.px(48)
        height: Theme.px(20)
        text: qsTr("Modo concentración")
        font.pixelSize: Math.round(Theme.px(13))
        font.weight: 600
        color: panel.has_cover ? "#9FC3EB" : Theme.muted_3
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        objectName: "focus_title"
        x: panel.column_x
        y: panel.title_y
        width: panel.column_width
        height: Theme.px(32)
        text: panel.title === "" ? qsTr("Nada en reproducción") : panel.title
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(panel.compact ? 20 : 25))
        font.weight: 700
        color: panel.has_cover ? "#F7F9FF" : Theme.ink_5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        objectName: "focus_artist"
        x: panel.column_x
        y: panel.artist_y
        width: panel.column_width
        height: Theme.px(30)
        text: panel.artist
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(panel.compact ? 13 : 14))
        color: panel.muted_text_color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        objectName: "focus_badge"
        x: (panel.area_width - Theme.px(112)) / 2
        y: panel.badge_y
        width: Theme.px(112)
        height: Theme.px(21)
        radius: Theme.px(11)
        color: panel.has_cover ? panel.cover_color_soft : Theme.surface_15

        // A status wider than the badge keeps its width, centred on it.
        Text {
            objectName: "focus_status"
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            text: LabelTranslator.playback_status_text(panel.playback_status, panel.playback_failure)
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(13))
            color: panel.has_cover ? panel.cover_on_color : Theme.ink_10
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    WaveSlider {
        id: slider
        objectName: "focus_seek_slider"
        x: panel.column_x
        y: panel.slider_y
        width: panel.column_width
        height: Theme.px(20)
        minimum: 0
        maximum: Math.max(panel.duration, 1)
        value: 0
        enabled: panel.seekable && panel.has_track && !panel.track_starting
        label: qsTr("Posición: ") + panel.position_text + qsTr(" de ") + panel.duration_text
        fill_color: panel.has_cover ? panel.cover_color : Theme.accent
        track_color: panel.has_cover ? "#5B7899" : Theme.surface_5
        knob_color: panel.has_cover ? "#F7F9FF" : Theme.surface_16
        onChanged: panel.dragging = true
        onReleased: (value) => {
            panel.dragging = false
            panel.seek(value)
        }
        onCancelled: panel.dragging = false
    }

    Text {
        objectName: "focus_elapsed"
        x: panel.column_x
        y: panel.times_y
        width: panel.column_width / 2
        height: Theme.px(14)
        text: panel.position_text
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(13))
        color: panel.muted_text_color
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        objectName: "focus_total"
        x: panel.area_width / 2
        y: panel.times_y
        width: panel.column_width / 2
        height: Theme.px(14)
        text: panel.duration_text
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(13))
        color: panel.muted_text_color
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The cells start 8, 66, 120 and 188 px (scaled) from the row's left
    // edge at every size: the 8 px paddings stay unscaled while the rest
    // scales, and the centred group shares the difference on both sides.
    // Every button sits 8 px (unscaled) down the row.
    Item {
        id: control_row
        objectName: "focus_control_row"
        x: panel.row_x
        y: panel.row_y
        width: Theme.px(238)
        height: Theme.px(56)

        readonly property real group_x: (width - Theme.px(222)) / 2

        TransportButton {
            objectName: "focus_shuffle_button"
            y: 8
            x: control_row.group_x
            width: Theme.px(46)
            height: Theme.px(46)
            radius: Theme.px(23)
            label: panel.shuffle_label
            usable: !panel.track_starting
            color: panel.has_cover ? (panel.shuffle ? panel.cover_color : panel.cover_color_soft)
                                   : (panel.shuffle ? Theme.surface_15 : Theme.surface_1)
            icon_name: "shuffle"
            icon_color: panel.shuffle_icon_color
            icon_cap: Theme.px(22)
            onActivated: panel.click_shuffle()
        }
        TransportButton {
            objectName: "focus_previous_button"
            y: 8
            x: control_row.group_x + Theme.px(58)
            width: Theme.px(42)
            height: Theme.px(46)
            radius: Theme.px(7)
            label: panel.previous_label
            usable: panel.previous_enabled
            icon_name: "previous"
            icon_color: panel.previous_icon_color
            icon_cap: Theme.px(24)
            onActivated: panel.click_previous()
        }
        TransportButton {
            objectName: "focus_play_button"
            y: 8
            x: control_row.group_x + Theme.px(112)
            width: Theme.px(56)
            height: Theme.px(56)
            radius: Theme.px(28)
            label: panel.play_label
            usable: !panel.track_starting
            color: panel.has_cover ? panel.cover_color : Theme.accent
            icon_name: panel.play_icon_name
            icon_color: panel.play_icon_color
            icon_cap: Theme.px(25)
            onActivated: panel.click_play()
        }
        TransportButton {
            objectName: "focus_next_button"
            y: 8
            x: control_row.group_x + Theme.px(180)
            width: Theme.px(42)
            height: Theme.px(46)
            radius: Theme.px(7)
            label: panel.next_label
            usable: panel.next_enabled
            icon_name: "next"
            icon_color: panel.next_icon_color
            icon_cap: Theme.px(24)
            onActivated: panel.click_next()
        }
    }
}
