pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One framed row of the About page: a tinted badge, a title over a short
// description, and, when the page gives them, a value pill and an action
// button. The button is in the Tab chain and answers Return and Space; the
// row only raises `activated`, the page knows what it means.
Rectangle {
    id: row

    property string icon_name: ""
    property color tint: "transparent"
    property string title: ""
    property string description: ""
    property string value: ""
    property string action_label: ""
    property bool primary_action: false

    signal activated()

    // A label longer than the capped width widens its button rather than
    // being cut.
    readonly property real button_width: Math.max(Math.min(0.43 * width, Theme.px(primary_action ? 206 : 168)),
                                                  label_metrics.advanceWidth + 2 * Theme.px(10))
    // The cells to the right of the texts, each with the gap before it.
    readonly property real trailing_width: (value !== "" ? value_cell.width + Theme.px(15) : 0)
                                           + (action_label !== "" ? button_width + Theme.px(15) : 0)

    TextMetrics {
        id: label_metrics
        text: row.action_label
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
    }

    height: Theme.px(60)
    radius: Theme.px(10)
    color: SurfaceTones.tone_b
    border.width: 1
    border.color: Theme.surface_5

    AboutSharedWidget {
        objectName: "row_badge"
        x: Theme.px(13)
        y: Theme.px(9)
        icon_name: row.icon_name
        tint: row.tint
    }

    Column {
        id: texts
        objectName: "row_texts"
        x: Theme.px(13) + Theme.px(42) + Theme.px(15)
        width: Math.max(row.width - x - Theme.px(16) - row.trailing_width, 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.px(3)

        Text {
            objectName: "row_title"
            width: parent.width
            text: row.title
            elide: Text.ElideRight
            font.pixelSize: Theme.px(15)
            font.weight: Font.Bold
            color: Theme.ink_8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "row_description"
            width: parent.width
            text: row.description
            elide: Text.ElideRight
            font.pixelSize: Theme.px(12)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Item {
        id: value_cell
        x: texts.x + texts.width + Theme.px(15)
        width: childrenRect.width
        height: row.height

        Repeater {
            model: row.value !== "" ? 1 : 0
            delegate: PillLabel {
                objectName: "row_value"
                y: Theme.px(17)
                text: row.value
            }
        }
    }

    Repeater {
        model: row.action_label !== "" ? 1 : 0
        delegate: ActionButton {
            id: button
            objectName: "row_button"
            readonly property color outline: Theme.dark_mode ? "#BEAFFF" : "#7356CF"

            x: row.width - Theme.px(16) - width
            y: Theme.px(13)
            width: row.button_width
            height: Theme.px(34)
            radius: Theme.px(7)
            rest_fill: row.primary_action ? "#2673CF" : Theme.surface_2
            hover_fill: row.primary_action ? "#1E63B5" : Theme.surface_1
            frame_width: row.primary_action ? 0 : 1
            frame_color: outline
            keyboard_focusable: true
            // The ring is drawn over the frame, below.
            focus_ring: false
            tooltip: row.action_label
            onTriggered: row.activated()

            Text {
                x: Theme.px(10)
                width: Math.max(parent.width - 2 * Theme.px(10), 0)
                height: parent.height
                text: row.action_label
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.px(13)
                font.weight: Font.DemiBold
                color: row.primary_action ? "#FFFFFF" : button.outline
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Repeater {
                model: button.activeFocus ? 1 : 0
                delegate: Rectangle {
                    objectName: "row_focus_ring"
                    width: button.width
                    height: button.height
                    radius: Theme.px(7)
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.accent
                }
            }
        }
    }
}
