import QtQuick
import Melvo

// Heading of a folder group in the song list: fold chevron, folder and count.
Item {
    id: header

    property LibraryListRow list_row: null
    readonly property real s: Theme.scale
    readonly property bool collapsed: list_row ? list_row.folded : false

    Icon {
        id: chevron
        x: 8 * header.s
        anchors.verticalCenter: parent.verticalCenter
        width: 16 * header.s
        height: 16 * header.s
        name: header.collapsed ? "chevron-right" : "chevron-down"
    }
    Text {
        x: chevron.x + chevron.width + 6 * header.s
        width: Math.max(0, header.width - x - 8 * header.s - (pick.visible ? pick.width + 8 * header.s : 0))
        height: header.height
        text: header.list_row ? header.list_row.value + "  " + header.list_row.subtitle : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * header.s
        font.weight: Font.DemiBold
        color: Theme.ink_8
    }

    // While songs are picked for a playlist the whole group can be picked.
    GroupSelectButton {
        id: pick
        objectName: "group_pick"
        visible: header.list_row !== null && header.list_row.host !== null && header.list_row.host.selection_mode
        x: header.width - width - 8 * header.s
        slot: header.list_row ? header.list_row.slot : -1
        group_key: header.list_row ? header.list_row.open_key : ""
    }
}
