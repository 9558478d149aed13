import QtQuick
import Melvo

// The notice's row of previous, play/pause and next buttons, centred at the
// foot of the card. Each click leaves through its own signal; the buttons
// are always usable, since the application decides what each one means.
Item {
    id: row

    property bool is_playing: false
    readonly property string previous_label: qsTr("Canción anterior")
    readonly property string play_pause_label: is_playing ? qsTr("Pausar") : qsTr("Reanudar")
    readonly property string play_pause_icon: is_playing ? "pause" : "play"
    readonly property string next_label: qsTr("Canción siguiente")

    signal previous()
    signal play_pause()
    signal next()

    objectName: "notice_controls"
    x: (Theme.px(312) - Theme.px(159)) / 2
    y: Theme.px(68)
    width: Theme.px(159)
    height: Theme.px(34)

    TransportButton {
        objectName: "notice_previous_button"
        width: Theme.px(39)
        height: Theme.px(34)
        radius: Theme.px(7)
        label: row.previous_label
        icon_name: "previous"
        icon_cap: Theme.px(17)
        onActivated: row.previous()
    }
    TransportButton {
        objectName: "notice_play_pause_button"
        x: Theme.px(60)
        width: Theme.px(39)
        height: Theme.px(34)
        radius: Theme.px(7)
        label: row.play_pause_label
        icon_name: row.play_pause_icon
        icon_cap: Theme.px(17)
        onActivated: row.play_pause()
    }
    TransportButton {
        objectName: "notice_next_button"
        x: Theme.px(120)
        width: Theme.px(39)
        height: Theme.px(34)
        radius: Theme.px(7)
        label: row.next_label
        icon_name: "next"
        icon_cap: Theme.px(17)
        onActivated: row.next()
    }
}
