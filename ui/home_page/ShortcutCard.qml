pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A clickable tile: a tinted picture area, a bold title and a muted
// subtitle. The icon look (a named icon on a wash of the tint) is the home
// page's; the cover look shows a picture and, while enabled, a play button.
Rectangle {
    id: card

    property string title: ""
    property string subtitle: ""
    property string icon_name: ""
    property color tint: Theme.accent
    property var cover
    property bool show_cover: false
    // In a grid of fixed rows the subtitle keeps to one line, elided; its
    // whole text stays the card's accessible description.
    property bool single_line_subtitle: false
    // A card out of sight in a long grid keeps the texts it last drew while
    // its title and subtitle change: laying out and drawing its two texts is
    // most of what a card costs when a scrolled grid hands it another
    // entry, and only the cards in sight need theirs. It also shows only its
    // frame: the software renderer walks the scene nodes of every card shown
    // at each scroll, in sight or not. The card's values and accessible
    // names stay current.
    property bool in_sight: true
    // The play button's tooltip is made on its first hover: a grid holds a
    // page of cards that are mostly never pointed at.
    property bool lazy_play_tooltip: false

    signal clicked()
    signal play_clicked()

    readonly property real inner_width: Math.max(0, width - Theme.px(20))
    // The width at which the title shows whole; a row of cards shares its
    // width by these.
    readonly property real title_width_needed: title_text.implicitWidth + Theme.px(20)
    // A subtitle that does not fit on one line wraps, and the card grows by
    // the extra lines.
    readonly property real subtitle_extra_height: Math.max(0, subtitle_text.implicitHeight - Theme.px(19))
    // A row of cards gives them all the tallest card's extra height.
    property real extra_height: subtitle_extra_height
    // The card is lit once the pointer moves over it: a window or page that
    // appears under a resting pointer (the home page at start) does not
    // frame the card that happens to lie there, as if it had the focus.
    property point entry_position: Qt.point(-1, -1)
    property bool pointer_moved: false
    readonly property bool hovered: touch.containsMouse && pointer_moved

    height: (show_cover ? Theme.px(230) : Theme.px(210)) + extra_height
    radius: Theme.px(10)
    color: show_cover ? Theme.surface_6 : Theme.surface_2
    border.width: 1
    border.color: hovered ? Theme.accent : Theme.surface_5
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: if (card.enabled) card.clicked()

    Rectangle {
        objectName: "tile"
        visible: card.in_sight
        x: Theme.px(10)
        y: Theme.px(10)
        width: card.inner_width
        height: Theme.px(126)
        radius: Theme.px(8)
        color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.13)
        clip: true

        OptionalPart {
            objectName: "tile_icon"
            active: !card.show_cover
            x: (card.inner_width - Theme.px(36)) / 2
            y: Theme.px(45)
            Icon {
                width: Theme.px(36)
                height: Theme.px(36)
                name: card.icon_name
                color: card.tint
            }
        }
        // The cover fills the tile, cut evenly where it overflows, with the
        // tile's rounded corners.
        FittedImage {
            objectName: "tile_cover"
            anchors.fill: parent
            crop: true
            radius: Theme.px(8)
            image: card.cover
            Accessible.role: Accessible.Graphic
        }
    }

    Text {
        id: title_text
        objectName: "title"
        visible: card.in_sight
        x: Theme.px(10)
        y: Theme.px(144)
        width: card.inner_width
        height: Theme.px(23)
        text: card.in_sight ? card.title : title_text.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_5
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: card.title
    }

    Text {
        id: subtitle_text
        objectName: "subtitle"
        visible: card.in_sight
        x: Theme.px(10)
        y: Theme.px(175)
        width: card.inner_width
        height: Math.max(Theme.px(19), implicitHeight)
        text: card.in_sight ? card.subtitle : subtitle_text.text
        textFormat: Text.PlainText
        // A word longer than the card breaks inside it rather than run
        // past the card's edge.
        wrapMode: card.single_line_subtitle ? Text.NoWrap : Text.Wrap
        elide: card.single_line_subtitle ? Text.ElideRight : Text.ElideNone
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: card.subtitle
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: card.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
        onEntered: {
            card.entry_position = Qt.point(mouseX, mouseY)
            card.pointer_moved = false
        }
        onPositionChanged: (mouse) => {
            if (mouse.x !== card.entry_position.x || mouse.y !== card.entry_position.y)
                card.pointer_moved = true
        }
        onPressed: card.pointer_moved = true
    }

    OptionalPart {
        objectName: "play_button"
        active: card.show_cover && card.enabled
        x: card.width - Theme.px(33)
        y: card.height - Theme.px(29)
        ActionButton {
            id: play_body
            objectName: "play_body"
            visible: card.in_sight
            readonly property string label: qsTr("Reproducir ") + card.title
            width: Theme.px(24)
            height: Theme.px(22)
            radius: Theme.px(4)
            pressed_fill: Theme.surface_15
            animate_fill: true
            fill_curve: [0, 0, 0.58, 1, 1, 1]
            tooltip: label
            tooltip_name: "play_tooltip"
            lazy_tooltip: card.lazy_play_tooltip
            onTriggered: card.play_clicked()

            Icon {
                objectName: "play_icon"
                x: Theme.px(5)
                y: Theme.px(4)
                width: Theme.px(14)
                height: Theme.px(14)
                name: "play"
                color: Theme.ink_3
            }
        }
    }
}
