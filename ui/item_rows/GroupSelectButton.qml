import QtQuick
import Melvo

// Selects or deselects a whole folder group for the playlist songs are
// picked for; a group the playlist already holds cannot be picked again.
ActionButton {
    id: button

    // The page slot the row shows.
    property int slot: -1

    readonly property real s: Theme.scale
    // The group's folder key, handed on by its row.
    property string group_key: ""
    readonly property bool added: {
        const flags = PlaylistPickerState.picker_added_flags
        return slot >= 0 && !!flags && slot < flags.length && flags[slot] === true
    }
    readonly property string label: added ? qsTr("Grupo añadido")
        : group_key !== "" && PlaylistPickerState.is_folder_picked(group_key, PlaylistPickerState.selection_revision)
            ? qsTr("Grupo seleccionado") : qsTr("Seleccionar grupo")

    function activate() {
        if (!added && group_key !== "")
            PlaylistPickerState.toggle_picked_folder(group_key)
    }

    // Its label's whole width; a narrow row gives it less, and the label
    // is then cut, whole in the tooltip.
    readonly property real implicit_width: caption.implicitWidth + 20 * s
    y: 8
    width: implicit_width
    height: 27 * s
    radius: 7 * s
    rest_fill: Theme.surface_7
    tooltip: label
    onTriggered: button.activate()

    Text {
        id: caption
        x: 10 * button.s
        width: Math.max(0, button.width - 20 * button.s)
        height: button.height
        text: button.label
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 15 * button.s
        font.weight: Font.DemiBold
        color: Theme.ink_6
    }
}
