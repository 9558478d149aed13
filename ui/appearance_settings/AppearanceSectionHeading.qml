import QtQuick
import Melvo

// The bold title that opens a group of the Appearance page, optionally led by
// an icon. Without an icon the title starts at the left edge with no gap.
Item {
    id: heading

    property string title: ""
    property string icon: ""

    readonly property bool has_icon: icon !== ""

    implicitWidth: (has_icon ? Theme.px(22) + Theme.px(10) : 0) + caption.implicitWidth
    implicitHeight: Math.max(has_icon ? Theme.px(22) : 0, caption.implicitHeight)

    Icon {
        objectName: "heading_icon"
        visible: heading.has_icon
        y: 0
        width: Theme.px(22)
        height: Theme.px(22)
        name: heading.icon
        color: Theme.accent
    }

    Text {
        id: caption
        objectName: "heading_title"
        x: heading.has_icon ? Theme.px(22) + Theme.px(10) : 0
        width: Math.max(heading.width - x, 0)
        height: heading.height
        verticalAlignment: Text.AlignVCenter
        text: heading.title
        font.pixelSize: Theme.px(17)
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
