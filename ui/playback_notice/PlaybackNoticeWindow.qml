pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Melvo

// The small card that announces a playback event in a corner of the screen:
// a heading, the title and artist, an optional cover, a close button and,
// by `controls_mode` and the pointer, a row of transport buttons. The notice
// code fills it, shows it, places it and counts its time down; the card
// knows nothing of its place on the screen.
Window {
    id: root

    property string notice_title: qsTr("Melvo · Ahora suena")
    property string track_title: ""
    property string track_artist: ""
    property var cover_image
    property bool has_cover: false
    property bool show_cover: true
    property bool is_playing: false
    property string controls_mode: "hover"
    property real background_opacity: 0.8
    property bool classic_look: false
    property bool dark_mode: false
    readonly property bool hovered: card_hover.hovered
    // The height the notice code gives a layer surface: in "hover" mode it
    // keeps room for the row while the card is short. An ordinary window
    // is placed for its card's height.
    readonly property real surface_height: Theme.px(controls_mode === "hidden" ? 76 : 108)

    readonly property bool controls_visible: controls_mode === "always" || (controls_mode === "hover" && hovered)
    readonly property real card_width: Theme.px(312)
    readonly property real card_height: Theme.px(controls_visible ? 108 : 76)
    readonly property real text_x: Theme.px(show_cover ? 72 : 13)
    readonly property real close_x: Theme.px(312) - Theme.px(30)
    readonly property string close_label: qsTr("Cerrar aviso")

    signal close_clicked()
    signal card_double_clicked()
    signal previous_clicked()
    signal play_pause_clicked()
    signal next_clicked()
    signal controls_used()
    // The window system asked to close the window; it stays and the shell
    // decides.
    signal close_requested()

    function set_interface_size(percent: int) {
        Theme.interface_scale_percent = percent
    }

    // The card's colour at the notice's opacity; the border stays opaque.
    function card_color(): color {
        const base = classic_look ? (dark_mode ? "#2B223D" : "#FFFAFF") : (dark_mode ? "#172233" : "#F8FAFF")
        const c = Qt.color(base)
        const alpha = Math.round(Math.min(Math.max(background_opacity, 0), 1) * 255) / 255
        return Qt.rgba(c.r, c.g, c.b, alpha)
    }

    onClosing: (close) => {
        close.accepted = false
        root.close_requested()
    }
    onClassic_lookChanged: Theme.classic_look = classic_look
    onDark_modeChanged: Theme.dark_mode = dark_mode

    title: qsTr("Melvo · Aviso de reproducción")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false
    width: card_width
    height: card_height

    Rectangle {
        id: card
        objectName: "notice_card"
        width: root.card_width
        height: root.card_height
        radius: Theme.px(12)
        border.width: Theme.px(1)
        border.color: root.classic_look ? (root.dark_mode ? "#795475" : "#DFBBD0")
                                        : (root.dark_mode ? "#63758F" : "#DCE4EE")
        color: root.card_color()

        // Sees the pointer over every child too, so moving onto a button
        // keeps the card hovered.
        HoverHandler {
            id: card_hover
        }

        MouseArea {
            objectName: "notice_card_touch"
            width: root.card_width
            height: root.card_height
            onDoubleClicked: root.card_double_clicked()
        }

        OptionalPart {
            objectName: "notice_cover_slot"
            active: root.show_cover
            NoticeCover {
                cover_image: root.cover_image
                has_cover: root.has_cover
            }
        }

        Text {
            objectName: "notice_heading"
            x: root.text_x
            y: Theme.px(9)
            width: Theme.px(312) - Theme.px(38) - root.text_x
            height: Theme.px(16)
            text: root.notice_title
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(12))
            color: Theme.ink_1
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "notice_title"
            x: root.text_x
            y: Theme.px(25)
            width: Theme.px(312) - Theme.px(38) - root.text_x
            height: Theme.px(20)
            text: root.track_title
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(14))
            font.weight: 700
            color: Theme.ink_2
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "notice_artist"
            x: root.text_x
            y: Theme.px(46)
            width: Theme.px(312) - Theme.px(38) - root.text_x
            height: Theme.px(16)
            text: root.track_artist
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(13))
            color: Theme.ink_1
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ActionButton {
            id: close_button
            objectName: "notice_close_button"
            x: root.close_x
            y: Theme.px(7)
            width: Theme.px(21)
            height: Theme.px(20)
            radius: Theme.px(7)
            pressed_fill: Theme.surface_15
            animate_fill: true
            fill_curve: [0, 0, 0.58, 1, 1, 1]
            tooltip: root.close_label
            tooltip_name: "notice_close_tooltip"
            onTriggered: root.close_clicked()

            NoticeCloseIcon {}
        }

        OptionalPart {
            objectName: "notice_controls_slot"
            active: root.controls_visible
            NoticeControls {
                is_playing: root.is_playing
                onPrevious: {
                    root.previous_clicked()
                    root.controls_used()
                }
                onPlay_pause: {
                    root.play_pause_clicked()
                    root.controls_used()
                }
                onNext: {
                    root.next_clicked()
                    root.controls_used()
                }
            }
        }
    }
}
