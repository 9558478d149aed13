pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One queued song in the queue panel: grip, cover, title on up to two lines
// (cut with "…", whole in a tooltip) over its second line, duration, play button and a small remove button.
// Presses, drags and keys belong to the list under the rows; the row only
// shows that state and hands its queue position to the panel.
Rectangle {
    id: row

    property int row_index: 0
    property string title: ""
    property QueueSidePanel panel: null
    // The list under the rows: whether the pointer is over it and where (in
    // its content), and whether it has the keyboard focus.
    property bool list_hovered: false
    property real list_mouse_y: 0
    property bool list_focused: false

    // The list takes the keyboard focus and selects this row's song.
    signal select_requested()

    readonly property string row_key: panel ? String(panel.entry(panel.row_keys, row_index, "")) : ""
    readonly property string subtitle: panel ? String(panel.entry(panel.row_subtitles, row_index, "")) : ""
    readonly property string duration: panel ? String(panel.entry(panel.row_durations, row_index, "")) : ""
    readonly property bool has_thumbnail: panel ? panel.entry(panel.row_has_thumbnail, row_index, false) === true : false
    readonly property bool dragged: panel !== null && panel.dragging && panel.drag_key === row_key
    readonly property bool picked: panel !== null && panel.move_mode && panel.selected_key === row_key
    readonly property bool hovered: (list_hovered && Math.floor(list_mouse_y / Theme.px(50)) === row_index)
                                    || play_tip.has_hover || remove_touch.containsMouse
    readonly property real title_width: Math.max(width - Theme.px(121), Theme.px(32))
    readonly property real line_height: line_sample.implicitHeight
    readonly property real title_height: Math.min(2 * line_height, Math.max(line_height, title_sample.implicitHeight))
    // The title and the artist line under it, 2 px apart, start 3 px from
    // the top, or higher when a two-line title would otherwise push the
    // artist line onto the row's bottom divider.
    readonly property real subtitle_gap: Theme.px(2)
    readonly property real text_top: Math.min(Theme.px(3),
        Math.max(0, (height - Theme.px(1) - title_height - subtitle_gap - subtitle_text.implicitHeight) / 2))
    readonly property string play_label: qsTr("Reproducir canción")
    readonly property string remove_label: qsTr("Quitar de la cola")
    readonly property string row_label: title + ". " + subtitle + ". "
        + qsTr("Pulsa Enter y usa ↑ o ↓ para mover la canción.")
    // The absolute queue position, held to the 32-bit range.
    readonly property int queue_position: panel ? Math.max(Math.min(panel.first_row + row_index, 2147483647), -2147483648) : 0

    function select_row() {
        select_requested()
    }
    function play() {
        if (panel)
            panel.play_position(queue_position)
    }
    function remove() {
        if (panel)
            panel.remove_position(queue_position)
    }

    height: Theme.px(50)
    radius: Theme.px(7)
    color: hovered || dragged || picked ? Theme.surface_15 : "transparent"
    border.width: dragged || (list_focused && panel !== null && panel.selected_key === row_key) ? 1 : 0
    border.color: Theme.custom_palette ? Theme.queue_accent : Theme.tint_2
    clip: true
    Behavior on color {
        ColorAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }
    Accessible.role: Accessible.ListItem
    Accessible.name: row_label
    Accessible.onPressAction: select_row()

    Icon {
        objectName: "row_grip"
        x: Theme.px(2)
        y: Theme.px(18)
        width: Theme.px(10)
        height: Theme.px(14)
        name: "queue-grip"
        color: row.hovered || row.dragged ? Theme.queue_accent : Theme.muted_3
    }

    Rectangle {
        objectName: "row_cover_box"
        x: Theme.px(16)
        y: Theme.px(9)
        width: Theme.px(32)
        height: Theme.px(32)
        radius: Theme.px(5)
        color: Theme.surface_3
        clip: true

        Repeater {
            model: (row.has_thumbnail) ? 1 : 0
            delegate: FittedImage {
                anchors.fill: parent
                objectName: "row_thumbnail"
                // A plain clip is square: the picture rounds its own corners.
                radius: Theme.px(5)
                image: row.panel ? row.panel.entry(row.panel.row_thumbnails, row.row_index, undefined) : undefined
                Accessible.role: Accessible.Graphic
            }
        }
        Repeater {
            model: (!row.has_thumbnail) ? 1 : 0
            delegate: Icon {
                x: (Theme.px(32) - Theme.px(16)) / 2
                y: x
                width: Theme.px(16)
                height: Theme.px(16)
                objectName: "row_placeholder"
                name: "music"
                color: Theme.custom_palette ? Theme.queue_accent : Theme.tint_2
            }
        }
    }

    Item {
        width: 0
        height: 0
        visible: false
        Text {
            id: title_sample
            width: row.title_width
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(13)
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        Text {
            id: line_sample
            text: "Ag"
            font.pixelSize: Theme.px(13)
            font.weight: Font.Bold
        }
    }

    Item {
        objectName: "row_title_box"
        x: Theme.px(52)
        y: row.text_top
        width: row.title_width
        height: row.title_height
        clip: true
        Text {
            id: title_text
            objectName: "row_title"
            width: row.title_width
            height: row.title_height
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(13)
            font.weight: Font.Bold
            color: Theme.ink_5
            wrapMode: Text.WordWrap
            // A title longer than two lines ends its second in "…" and
            // shows whole under the resting pointer.
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            Accessible.role: Accessible.StaticText
            Accessible.name: row.title
            WholeTextTooltip {
                shown: title_text
                area_name: "row_title_tooltip"
            }
        }
    }
    // The second line keeps a gap under the title and is as tall as its own
    // line: a 12 px box right under a two-line title, with its text centred,
    // let the artist run into the title's last line.
    Text {
        id: subtitle_text
        objectName: "row_subtitle"
        x: Theme.px(52)
        y: row.text_top + row.title_height + row.subtitle_gap
        width: row.title_width
        height: Math.max(Theme.px(12), implicitHeight)
        text: row.subtitle !== "" ? row.subtitle : qsTr("En la cola")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(11)
        color: Theme.muted_3
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        WholeTextTooltip {
            shown: subtitle_text
            area_name: "row_subtitle_tooltip"
        }
    }
    Text {
        objectName: "row_duration"
        x: row.width - Theme.px(65)
        y: Theme.px(13)
        width: Theme.px(25)
        height: Theme.px(24)
        text: row.duration
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(11)
        color: Theme.muted_3
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        x: row.width - Theme.px(36)
        y: Theme.px(11)
        width: Theme.px(1)
        height: Theme.px(28)
        color: Theme.surface_4
    }

    Rectangle {
        objectName: "row_play_button"
        x: row.width - Theme.px(29)
        y: Theme.px(14)
        width: Theme.px(22)
        height: Theme.px(22)
        radius: width / 2
        color: play_tip.has_hover ? (play_touch.pressed ? Theme.tint_3 : Theme.tint_1)
                                        : (play_touch.pressed ? Theme.surface_15 : "transparent")
        Behavior on color {
            ColorAnimation { duration: 130; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Accessible.role: Accessible.Button
        Accessible.name: row.play_label
        Accessible.onPressAction: row.play()

        Repeater {
            model: (!play_tip.has_hover) ? 1 : 0
            delegate: Icon {
                anchors.fill: parent
                name: "queue-play"
                color: Theme.ink_3
            }
        }
        Repeater {
            model: (play_tip.has_hover) ? 1 : 0
            delegate: Icon {
                x: (Theme.px(22) - Theme.px(13)) / 2
                y: x
                width: Theme.px(13)
                height: Theme.px(13)
                name: "play"
                color: "#FFFFFF"
            }
        }
        MouseArea {
            id: play_touch
            objectName: "row_play_touch"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.play()
        }
        TooltipTriggerArea {
            id: play_tip
            anchors.fill: parent
            text: row.play_label
        }
    }

    Item {
        objectName: "row_remove_button"
        x: row.width - Theme.px(16)
        y: 0
        width: Theme.px(13)
        height: Theme.px(13)
        Accessible.role: Accessible.Button
        Accessible.name: row.remove_label
        Accessible.onPressAction: row.remove()

        Icon {
            objectName: "row_remove_icon"
            anchors.fill: parent
            name: remove_touch.containsMouse ? "queue-remove" : "queue-remove-neutral"
        }
        MouseArea {
            id: remove_touch
            objectName: "row_remove_touch"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.remove()
        }
    }

    Rectangle {
        x: 0
        y: Theme.px(50) - Theme.px(1)
        width: row.width
        height: Theme.px(1)
        color: Theme.surface_4
    }
}
