pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One entry of the playlist switcher: the music icon, the title and a line
// under it, lit while it is the current choice or under the pointer, with
// a dot at its right end while it is the collection that plays.
ActionButton {
    id: entry

    property string title: ""
    property string subtitle: ""
    property bool current: false
    property bool playing: false

    signal clicked()

    height: Theme.px(44)
    radius: Theme.px(7)
    // The current choice keeps its fill under the pointer; no tooltip.
    rest_fill: current ? Theme.surface_15 : "transparent"
    hover_fill: current ? Theme.surface_15 : Theme.surface_9
    has_tooltip: false
    accessible_name: title + " " + subtitle
    onTriggered: entry.clicked()

    Icon {
        x: Theme.px(9)
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.px(17)
        height: Theme.px(17)
        name: "music"
        color: Theme.accent
    }

    // The texts end short of the dot's place, whether it shows or not.
    Column {
        x: Theme.px(36)
        y: (entry.height - height) / 2
        width: Math.max(0, entry.width - Theme.px(64))
        spacing: 1

        Text {
            objectName: "entry_title"
            width: parent.width
            text: entry.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(15)
            font.weight: entry.playing || entry.current ? Font.Bold : Font.Medium
            color: Theme.ink_8
            elide: Text.ElideRight
        }

        Text {
            objectName: "entry_subtitle"
            width: parent.width
            text: entry.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            elide: Text.ElideRight
        }
    }

    Repeater {
        model: entry.playing ? 1 : 0
        delegate: Rectangle {
            objectName: "playing_dot"
            x: entry.width - Theme.px(22)
            y: (entry.height - height) / 2
            width: Theme.px(8)
            height: Theme.px(8)
            radius: Theme.px(4)
            color: Theme.accent
        }
    }
}
