import QtQuick
import Melvo

// Heading of a folder group in the song list: a strip centred in the row with
// the folder's name in bold (never more than 30 % of the row), its count and
// length muted beside it, and at the right end the picker's group button and
// the fold chevron.
Item {
    id: header

    property LibraryListRow list_row: null
    readonly property real s: Theme.scale
    readonly property bool collapsed: list_row ? list_row.folded : false
    readonly property string title: list_row ? list_row.value : ""
    readonly property string detail: list_row ? list_row.subtitle : ""
    readonly property bool picker_open: list_row !== null && list_row.host !== null && list_row.host.selection_mode

    readonly property real spacing: 6 * s
    // The cells' top and bottom padding and the right padding stay 8 px at
    // every size; the strip and the rest scale.
    readonly property real cell_y: 8
    readonly property real cell_height: Math.max(0, strip.height - 16)

    Item {
        id: strip
        objectName: "strip"
        y: (header.height - height) / 2
        width: header.width
        height: 28 * header.s

        Text {
            id: title_text
            objectName: "title_text"
            x: 8 * header.s
            y: header.cell_y
            width: Math.min(implicitWidth, 0.3 * header.width)
            height: header.cell_height
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13 * header.s
            font.weight: Font.Bold
            color: Theme.ink_5
            Accessible.role: Accessible.StaticText
            Accessible.name: header.title
        }

        Text {
            id: detail_text
            objectName: "detail_text"
            x: title_text.x + title_text.width + header.spacing
            y: header.cell_y
            // Its natural width; only a row too narrow for it and the
            // buttons at its end would cut it.
            width: Math.max(0, Math.min(implicitWidth, (pick.visible ? pick.x : chevron.x) - header.spacing - x))
            height: header.cell_height
            text: header.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13 * header.s
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: header.detail
        }

        // While songs are picked for a playlist the whole group can be picked.
        GroupSelectButton {
            id: pick
            objectName: "group_pick"
            visible: header.picker_open
            x: chevron.x - header.spacing - width
            slot: header.list_row ? header.list_row.slot : -1
            group_key: header.list_row ? header.list_row.open_key : ""
        }

        Icon {
            id: chevron
            objectName: "chevron"
            x: strip.width - 8 - width
            y: header.cell_y
            width: 14 * header.s
            height: 14 * header.s
            name: header.collapsed ? "chevron-right" : "chevron-down"
            color: Theme.muted_4
        }
    }
}
