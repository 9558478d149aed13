import QtQuick
import Melvo

// The square icon badge at the start of an About row or a credits row: the
// tint washed at 10 % behind an icon in the tint itself. Its user gives it
// 42 × 42 px at the interface size.
Item {
    id: badge

    property string icon_name: ""
    property color tint: "transparent"

    width: Theme.px(42)
    height: Theme.px(42)

    Rectangle {
        objectName: "badge_background"
        anchors.fill: parent
        radius: Theme.px(10)
        // Whatever the tint's own alpha, the wash is 10 %.
        color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.1)
    }

    Icon {
        objectName: "badge_icon"
        x: Theme.px(7.5)
        y: Theme.px(7.5)
        width: Theme.px(27)
        height: Theme.px(27)
        name: badge.icon_name
        color: badge.tint
    }
}
