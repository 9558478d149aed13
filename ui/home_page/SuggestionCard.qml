import QtQuick
import Melvo

// One suggested song: its cover (a music note while it has none), why it
// is suggested and its title. A click plays it, unless it is unavailable.
Rectangle {
    id: card

    property int reason: -1
    property int index: 0
    // The HomePage whose row lists this reads (not typed: the page holds this).
    property var page: null

    // The suggestions follow the shown songs in the page's row lists.
    readonly property int row: page ? Math.max(page.recent_row_count, 0) + index : -1
    readonly property string title: page ? page.text_at(page.row_titles, row) : ""
    readonly property bool unavailable: page ? page.value_at(page.row_disabled, row, false) === true : false
    readonly property string reason_text: reason === 0 ? qsTr("Hace tiempo que no suena")
        : reason === 1 ? qsTr("Joya por descubrir") : reason === 2 ? qsTr("Según tus gustos") : ""

    function activate() {
        const key = page ? page.text_at(page.row_track_ids, row) : ""
        if (!unavailable && page && key !== "")
            page.play_track(key)
    }

    height: Theme.px(69)
    radius: Theme.px(9)
    color: touch.containsMouse ? Theme.surface_9 : Theme.surface_7
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: activate()

    Rectangle {
        x: Theme.px(8)
        y: Theme.px(8)
        width: Theme.px(53)
        height: Theme.px(53)
        radius: Theme.px(6)
        color: Theme.surface_3
        clip: true

        Icon {
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            width: Theme.px(24)
            height: Theme.px(24)
            name: "music"
            color: Theme.accent
        }
        FittedImage {
            objectName: "cover_image"
            anchors.fill: parent
            crop: true
            image: card.page ? card.page.value_at(card.page.row_covers, card.row, "") : ""
        }
    }

    Column {
        x: Theme.px(70)
        width: Math.max(0, card.width - Theme.px(78))
        y: Theme.px(8) + (Theme.px(53) - height) / 2
        spacing: Theme.px(3)

        Text {
            objectName: "reason"
            width: parent.width
            text: card.reason_text
            elide: Text.ElideRight
            font.pixelSize: Theme.px(14)
            font.weight: Font.Bold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "title"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: !card.unavailable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.activate()
    }
}
