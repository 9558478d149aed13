pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// Band above the song list while songs are picked for a playlist: the
// headings of the columns the picker list shows, then a fixed slot.
Item {
    id: band

    property real main_width: 0
    property bool use_alternate_columns: false
    property bool columns_button_shown: false
    property bool reserve_leading_slot: false

    readonly property real s: Theme.scale
    readonly property real reserved_slot: reserve_leading_slot ? 34 * s : 0
    readonly property var item_model: use_alternate_columns ? CatalogColumns.compact_view_columns
                                    : columns_button_shown ? CatalogColumns.columns
                                    : CatalogColumns.compact_columns

    x: reserved_slot
    width: Math.max(0, main_width - 28 * s - reserved_slot)

    Item {
        anchors.fill: parent
        clip: true
        Row {
            objectName: "items"
            y: 8
            spacing: 6 * band.s
            Repeater {
                model: band.item_model
                delegate: Text {
                    required property var modelData
                    visible: modelData && modelData.visible !== false
                    height: 28 * band.s
                    text: modelData ? LabelTranslator.translate(String(modelData.title)) : ""
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 12 * band.s
                    font.weight: Font.DemiBold
                    color: Theme.muted_3
                }
            }
            Item {
                width: 112 * band.s
                height: 1
            }
        }
    }
}
