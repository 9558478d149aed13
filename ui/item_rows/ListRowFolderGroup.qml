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

    // The detail (count and length) keeps its whole width. What the row
    // leaves beside it, the chevron and the spacing is shared by the title
    // (at most 30 % of the row) and, while songs are picked, the group
    // button: the title gives way first down to a few letters, then the
    // button, whose label shows whole in its tooltip.
    readonly property real title_wanted: Math.min(title_text.implicitWidth, 0.3 * width)
    readonly property real button_wanted: picker_open ? pick.implicit_width : 0
    readonly property real shared_room: Math.max(0, width - 2 * 8 * s - chevron.width - detail_text.implicitWidth
        - (picker_open ? 3 : 2) * spacing)
    readonly property real title_width: Math.min(title_wanted,
        Math.max(shared_room - button_wanted, Math.min(48 * s, shared_room)))
    readonly property real button_width: Math.max(0, Math.min(button_wanted, shared_room - title_width))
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
            width: header.title_width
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

            WholeTextTooltip {
                shown: title_text
                area_name: "title_tooltip"
            }
        }

        Text {
            id: detail_text
            objectName: "detail_text"
            x: title_text.x + title_text.width + header.spacing
            y: header.cell_y
            width: implicitWidth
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
            width: header.button_width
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
