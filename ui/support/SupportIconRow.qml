import QtQuick
import Melvo

// A card heading of the support view after its icon, which keeps its size
// at the top of the row while the heading wraps beside it.
Item {
    id: row

    property string icon_name: ""
    property string text: ""
    property real spacing: 0

    height: Math.max(icon.height, heading.height)

    Icon {
        id: icon
        width: Theme.px(24)
        height: Theme.px(24)
        name: row.icon_name
    }
    SupportHeadingText {
        id: heading
        x: icon.width + row.spacing
        width: Math.max(row.width - x, 0)
        font.pixelSize: Theme.px(20)
        text: row.text
    }
}
