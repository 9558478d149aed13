pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// One notice style to choose: a radio mark with the caption, a line that says
// what the style shows, and a small notice drawn in that style with the
// current track (or a sample one), its cover or a music placeholder, and the
// playback controls unless the style hides them. It never selects itself.
ActionButton {
    id: card

    property string title: ""
    property string description: ""
    property string controls_visibility: ""
    property bool selected: false
    property bool show_cover_image: false
    property var cover_image
    property string track_text: ""
    property string artist_text: ""

    signal clicked()

    // Neutral names that stand in for a track until one is playing.
    readonly property string sample_artist: "Aurora Vale"
    readonly property string sample_title: "Nocturno 24"
    readonly property real content_width: width - Theme.px(24)
    readonly property string accessible_label: title + ". " + description

    height: Theme.px(181)
    radius: Theme.px(12)
    // The frame shows the choice; the card has no hover look and no tooltip.
    rest_fill: Theme.surface_2
    hover_fill: rest_fill
    frame_width: 1
    frame_color: selected ? Theme.accent : Theme.surface_5
    has_tooltip: false
    accessible_name: accessible_label
    onTriggered: card.clicked()

    Column {
        x: Theme.px(12)
        y: Theme.px(12)
        width: card.content_width
        spacing: Theme.px(6)

        Item {
            width: parent.width
            height: Math.max(Theme.px(14), caption.implicitHeight)

            Rectangle {
                objectName: "style_indicator"
                width: Theme.px(14)
                height: Theme.px(14)
                radius: width / 2
                color: card.selected ? Theme.accent : Theme.surface_5

                Rectangle {
                    objectName: "style_indicator_dot"
                    visible: card.selected
                    x: Theme.px(4.5)
                    y: Theme.px(4.5)
                    width: Theme.px(5)
                    height: Theme.px(5)
                    radius: width / 2
                    color: "#FFFFFF"
                }
            }

            Text {
                id: caption
                objectName: "style_caption"
                x: Theme.px(14) + Theme.px(8)
                width: Math.max(parent.width - x, 0)
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: card.title
                elide: Text.ElideRight
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Text {
            width: parent.width
            text: card.description
            elide: Text.ElideRight
            font.pixelSize: Theme.px(11)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            id: mock
            objectName: "style_preview"
            width: parent.width
            height: Theme.px(105)
            radius: Theme.px(10)
            color: Theme.surface_11
            border.width: 1
            border.color: Theme.surface_5

            Rectangle {
                x: Theme.px(9)
                y: Theme.px(12)
                width: Theme.px(42)
                height: Theme.px(42)
                radius: Theme.px(7)
                color: Theme.surface_3

                // The cover fills the square, cut to it, never letterboxed.
                FittedImage {
                    objectName: "style_cover"
                    visible: card.show_cover_image
                    anchors.fill: parent
                    image: card.show_cover_image ? card.cover_image : undefined
                    crop: true
                    radius: Theme.px(7)
                    Accessible.role: Accessible.Graphic
                }

                Icon {
                    objectName: "style_cover_placeholder"
                    visible: !card.show_cover_image
                    x: Theme.px(10.5)
                    y: Theme.px(10.5)
                    width: Theme.px(21)
                    height: Theme.px(21)
                    name: "music"
                    color: Theme.accent
                }
            }

            Column {
                x: Theme.px(61)
                y: Theme.px(9)
                width: Math.max(card.content_width - Theme.px(80), 0)
                spacing: Theme.px(3)

                Text {
                    width: parent.width
                    text: qsTr("Melvo · Ahora suena")
                    font.pixelSize: Theme.px(10)
                    color: Theme.ink_1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Text {
                    objectName: "style_track_line"
                    width: parent.width
                    text: card.track_text !== "" ? card.track_text : card.sample_artist + " - " + card.sample_title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(12)
                    font.weight: Font.Bold
                    color: Theme.sample_track_text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Text {
                    objectName: "style_artist_line"
                    width: parent.width
                    text: card.artist_text !== "" ? card.artist_text : card.sample_artist
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(10)
                    color: Theme.ink_1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Icon {
                x: mock.width - Theme.px(20)
                y: Theme.px(9)
                width: Theme.px(10)
                height: Theme.px(10)
                name: "close"
                color: Theme.icon_color
            }

            // A picture of the notice's controls; clicks on it are the card's.
            Rectangle {
                id: controls
                objectName: "style_controls"
                visible: card.controls_visibility !== "hidden"
                readonly property real cell: Theme.px(15)
                readonly property bool spread: width > 3 * cell + 16
                readonly property real share: (width - 3 * cell) / 3
                x: Theme.px(61)
                y: Theme.px(67)
                width: Math.max(0, card.content_width - Theme.px(84))
                height: Theme.px(26)
                radius: Theme.px(7)
                color: Theme.surface_15

                Repeater {
                    model: ["previous", "pause", "next"]

                    Icon {
                        objectName: "style_control_" + modelData
                        required property string modelData
                        required property int index
                        x: controls.spread ? controls.share / 2 + index * (controls.cell + controls.share)
                                           : index * (controls.cell + 8)
                        y: (controls.height - height) / 2
                        width: controls.cell
                        height: controls.cell
                        name: modelData
                        color: Theme.ink_6
                    }
                }
            }
        }
    }
}
