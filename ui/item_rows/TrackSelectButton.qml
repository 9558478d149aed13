import QtQuick
import Melvo

// The pick box of a song row while songs are chosen for a playlist: "□",
// or "✓" once picked. A song already in the playlist, or picked with its
// whole folder group, shows "✓" and ignores clicks.
ActionButton {
    id: button

    // The height of the row the box is centred in.
    property real row_height: 0
    // The page slot the row shows.
    property int slot: -1

    readonly property real s: Theme.scale
    // The row's song, folder group and title, handed on by the row.
    property double song_key: 0
    property string group_key: ""
    property string title: ""
    readonly property bool added: {
        const flags = PlaylistPickerState.picker_added_flags
        return slot >= 0 && !!flags && slot < flags.length && flags[slot] === true
    }
    readonly property bool selected_with_group: group_key !== ""
        && PlaylistPickerState.is_folder_picked(group_key, PlaylistPickerState.selection_revision)
    readonly property bool picked: added || selected_with_group
        || (song_key > 0 && PlaylistPickerState.is_song_picked(song_key, PlaylistPickerState.selection_revision))
    readonly property string label: picked ? "\u2713" : "\u25A1"
    readonly property string tooltip_text: (added ? qsTr("Ya añadida: ")
        : selected_with_group ? qsTr("Seleccionada con su grupo: ")
        : qsTr("Seleccionar ")) + title

    function activate() {
        if (added || selected_with_group || song_key <= 0)
            return
        PlaylistPickerState.toggle_picked_song(song_key)
    }

    x: 1
    y: (row_height - height) / 2
    width: 28 * s
    height: 27 * s
    radius: 7 * s
    rest_fill: Theme.surface_7
    tooltip: tooltip_text
    onTriggered: button.activate()

    Text {
        anchors.fill: parent
        text: button.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 15 * button.s
        font.weight: Font.DemiBold
        color: Theme.ink_6
    }
}
