import QtQuick
import Melvo

// One suggested song: its cover (a music note while it has none), why it
// is suggested and its title. A click plays it, unless it is unavailable.
// The page gives it the song's values and answers its request.
ActionButton {
    id: card

    property int reason: -1
    property string title: ""
    property var cover: ""
    property bool unavailable: false
    // The song's library id; while it is 0 a click raises nothing.
    property double song_key: 0

    signal play_track(double id)

    readonly property string reason_text: reason === 0 ? qsTr("Hace tiempo que no suena")
        : reason === 1 ? qsTr("Joya por descubrir") : reason === 2 ? qsTr("Según tus gustos") : ""

    function activate() {
        if (!unavailable && song_key > 0)
            play_track(song_key)
    }

    // The width at which the reason shows whole: a row too narrow for its
    // cards at this width stands them one under another.
    implicitWidth: Math.ceil(reason_label.implicitWidth) + Theme.px(78)
    height: Theme.px(69)
    radius: Theme.px(9)
    // The card shows its title and reason itself.
    has_tooltip: false
    accessible_name: title
    button_enabled: !unavailable
    rest_fill: Theme.surface_7
    hover_fill: Theme.surface_9
    disabled_fill: Theme.surface_7
    onTriggered: activate()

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
            // A plain clip is square: the cover rounds its own corners.
            radius: Theme.px(6)
            image: card.cover
        }
    }

    Column {
        x: Theme.px(70)
        width: Math.max(0, card.width - Theme.px(78))
        y: Theme.px(8) + (Theme.px(53) - height) / 2
        spacing: Theme.px(3)

        Text {
            id: reason_label
            objectName: "reason"
            width: parent.width
            text: card.reason_text
            elide: Text.ElideRight
            font.pixelSize: Theme.px(14)
            font.weight: Font.Bold
            color: Theme.ink_5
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
}
