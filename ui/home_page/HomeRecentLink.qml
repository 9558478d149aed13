import QtQuick
import Melvo

// The pill-shaped link "Ver recientes ›" beside the recently played
// heading. It never takes the keyboard focus and never stretches.
ActionButton {
    id: link

    property string label: ""

    signal clicked()

    readonly property real label_width: caption.implicitWidth
    readonly property real gap: label !== "" ? Theme.px(6) : 0

    width: label_width + Theme.px(6) + Theme.px(14) + Theme.px(20)
    height: Theme.px(32)
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    tooltip: label
    onTriggered: link.clicked()

    // Label and chevron centred as one block between the paddings.
    Text {
        id: caption
        objectName: "label"
        x: (link.width - (implicitWidth + link.gap + Theme.px(14))) / 2
        height: link.height
        text: link.label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: Theme.accent_fixed
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Icon {
        objectName: "chevron"
        x: caption.x + caption.implicitWidth + link.gap
        y: Theme.px(9)
        width: Theme.px(14)
        height: Theme.px(14)
        name: "chevron-right"
        color: Theme.accent_fixed
    }
}
