import QtQuick
import Melvo

// One playlist of the "Mis PlayList" side panel: the playlists icon and
// "name · songs", centred as a pair in a rounded button as wide as the
// panel's list.
// The row of the playlist open beside the panel is lit and follows that
// list's live name and song count; every other row shows what its entry
// says. A click opens its playlist; it never takes the keyboard focus.
IconLabelButton {
    id: row

    property MainContentHost host: null
    // One playlist: { name, song_count, id }.
    property var entry: null

    readonly property int playlist_id: entry ? Number(entry.id) : -1
    // Only while the playlist is open: the host keeps the id of the last
    // playlist opened after the user goes back to the overview.
    readonly property bool is_current: host !== null && entry !== null && host.playlist_open
        && playlist_id === host.shown_playlist_id
    label: is_current ? host.shown_playlist_name + " · " + host.row_count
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

    height: Theme.px(48)
    radius: Theme.px(7)
    rest_fill: is_current ? Theme.surface_15 : Theme.surface_7
    tooltip: label
    tooltip_name: "row_tooltip"
    icon_name: "playlists"
    content_colour: Theme.ink_6
    icon_object_name: "row_icon"
    label_object_name: "row_label"
    onTriggered: row.clicked()
}
