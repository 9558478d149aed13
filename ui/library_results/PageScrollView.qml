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
    readonly property alias column: column

    contentWidth: Math.max(width, column_minimum_width)
    contentHeight: column.implicitHeight
    horizontal_bar.policy: PlainScrollBar.AlwaysOff
    vertical_bar.policy: PlainScrollBar.AsNeeded

    Column {
        id: column
        objectName: "content_column"
        width: view.width
        spacing: view.spacing
        x: (view.contentWidth - width) / 2
    }
}
