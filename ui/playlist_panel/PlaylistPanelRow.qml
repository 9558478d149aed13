import QtQuick
import Melvo

// One playlist of the "Mis PlayList" side panel: the playlists icon and
// "name · songs", centred in a rounded button as wide as the panel's list.
// The row of the playlist open beside the panel is lit and follows that
// list's live name and song count; every other row shows what its entry
// says. A click opens its playlist; it never takes the keyboard focus.
ActionButton {
    id: row

    property MainContentHost host: null
    // One playlist: { name, song_count, id }.
    property var entry: null

    readonly property int playlist_id: entry ? Number(entry.id) : -1
    // Only while the playlist is open: the host keeps the id of the last
    // playlist opened after the user goes back to the overview.
    readonly property bool is_current: host !== null && entry !== null && host.playlist_open
        && playlist_id === host.shown_playlist_id
    readonly property string label: is_current ? host.shown_playlist_name + " · " + host.row_count
        : entry ? String(entry.name) + " · " + Number(entry.song_count) : ""

    signal clicked()

    // The host's playlist collection, opened by its database id; a row
    // without a usable id raises nothing.
    onClicked: {
        const target = host
        if (!target || !entry || !Number.isFinite(Number(entry.id)))
            return
        target.open_collection(FilterKind.Playlist, String(entry.name), String(playlist_id))
    }

    readonly property real side_padding: Theme.px(10)
    readonly property real icon_size: Theme.px(14)
    readonly property real gap: label !== "" ? Theme.px(6) : 0
    // The label gives way, never the icon; the pair stays centred.
    readonly property real label_width: Math.min(label_text.implicitWidth,
                                                 Math.max(0, width - 2 * side_padding - icon_size - gap))
    readonly property real content_x: Math.max(side_padding, (width - icon_size - gap - label_width) / 2)

    height: Theme.px(48)
    radius: Theme.px(7)
    rest_fill: is_current ? Theme.surface_15 : Theme.surface_7
    tooltip: label
    tooltip_name: "row_tooltip"
    onTriggered: row.clicked()

    Icon {
        objectName: "row_icon"
        x: row.content_x
        y: (row.height - height) / 2
        width: row.icon_size
        height: row.icon_size
        name: "playlists"
        color: Theme.ink_4
    }

    Text {
        id: label_text
        objectName: "row_label"
        x: row.content_x + row.icon_size + row.gap
        width: row.label_width
        height: row.height
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_4
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
