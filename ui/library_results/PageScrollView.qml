import QtQuick
import Melvo

// A library page that scrolls as one column (the home page, the folder
// browser): never a horizontal scroll bar, a vertical one only while the
// column is taller than the page, and both offsets at 0 when the page is
// created. A column wider than the page widens the scrollable area; the
// column itself keeps the page's width, centred in that area.
PlainScrollView {
    id: view

    // The column's content, top to bottom.
    default property alias content: column.data
    // The widest of the column entries' minimum widths.
    property real column_minimum_width: 0
    // Room inside the view's clip left and right of the column: what is
    // drawn on the column's very edge (a card's border and its smoothed
    // corners) is cut by a clip that ends there, at a fraction of a pixel.
    property real side_room: 0
    readonly property alias column: column

    contentWidth: Math.max(width, column_minimum_width + 2 * side_room)
    contentHeight: column.implicitHeight
    horizontal_bar.policy: PlainScrollBar.AlwaysOff
    vertical_bar.policy: PlainScrollBar.AsNeeded

    Column {
        id: column
        objectName: "content_column"
        width: Math.max(view.width - 2 * view.side_room, 0)
        spacing: view.spacing
        x: (view.contentWidth - width) / 2
    }
}
