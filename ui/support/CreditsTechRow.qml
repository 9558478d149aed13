import QtQuick
import Melvo

// One technology of the credits page: its tinted icon tile, its name and
// what it is used for.
Item {
    id: row

    property string caption: ""
    property string icon: ""
    property string value: ""
    property color accent: "transparent"

    height: Theme.px(66)

    AboutSharedWidget {
        y: Theme.px(12)
        icon_name: row.icon
        tint: row.accent
    }

    Column {
        x: Theme.px(56)
        width: Math.max(row.width - x, 0)
        y: (row.height - height) / 2
        spacing: Theme.px(4)

        CreditsTitleText {
            width: parent.width
            font.pixelSize: Theme.px(15)
            text: row.value
        }
        CreditsSmallText {
            width: parent.width
            text: row.caption
        }
    }
}
