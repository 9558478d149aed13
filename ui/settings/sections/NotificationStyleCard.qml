import QtQuick
import Melvo

// One of the three notification styles, drawn as a small notice with the
// current track, its cover when shown and, for the styles with controls,
// the playback buttons. Selected while the stored style is its own `value`.
Rectangle {
    id: card

    property string value: ""
    property string title: ""
    property string description: ""
    property bool selected: false
    property bool show_cover: false
    property string primary_text: ""
    property string secondary_text: ""
    property var cover

    signal clicked()

    implicitHeight: content.implicitHeight + 2 * Theme.px(12)
    radius: Theme.px(10)
    color: touch.containsMouse && !selected ? Theme.surface_14 : Theme.surface_16
    border.width: selected ? 2 : 1
    border.color: selected ? Theme.accent : Theme.surface_12
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: clicked()

    Column {
        id: content
        x: Theme.px(12)
        y: Theme.px(12)
        width: card.width - 2 * Theme.px(12)
        spacing: Theme.px(8)

        Rectangle {
            objectName: "style_preview"
            width: parent.width
            height: Theme.px(56)
            radius: Theme.px(8)
            color: Theme.surface_13
            border.width: 1
            border.color: Theme.surface_12

            Image {
                id: cover_image
                objectName: "style_cover"
                visible: card.show_cover
                x: Theme.px(8)
                y: Theme.px(8)
                width: visible ? Theme.px(40) : 0
                height: Theme.px(40)
                source: card.show_cover && card.cover ? card.cover : ""
                fillMode: Image.PreserveAspectCrop
            }

            Column {
                x: cover_image.x + cover_image.width + Theme.px(8)
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - controls.width - Theme.px(8)
                spacing: Theme.px(2)

                Text {
                    width: parent.width
                    text: card.primary_text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(12)
                    font.weight: Font.DemiBold
                    color: Theme.ink_7
                }

                Text {
                    width: parent.width
                    text: card.secondary_text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(11)
                    color: Theme.ink_1
                }
            }

            Row {
                id: controls
                objectName: "style_controls"
                visible: card.value !== "hidden"
                // The hover style shows its buttons faintly, as before the pointer comes.
                opacity: card.value === "hover" ? 0.45 : 1.0
                anchors.right: parent.right
                anchors.rightMargin: Theme.px(8)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.px(4)

                Repeater {
                    model: 3
                    Rectangle {
                        width: Theme.px(8)
                        height: Theme.px(8)
                        radius: width / 2
                        color: Theme.accent
                    }
                }
            }
        }

        Text {
            width: parent.width
            text: card.title
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            font.weight: Font.Bold
            color: card.selected ? Theme.accent : Theme.ink_8
        }

        Text {
            width: parent.width
            text: card.description
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(12)
            color: Theme.ink_1
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
