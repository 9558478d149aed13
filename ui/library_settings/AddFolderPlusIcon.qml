import QtQuick
import Melvo

// The "plus" at the left of the add-folder button: a fixed cell as high as
// the button with the icon centred in it.
Item {
    readonly property real icon_height: Theme.px(13)

    width: Theme.px(13)
    height: Theme.px(36)

    Icon {
        objectName: "plus_icon"
        y: (parent.height - height) / 2
        width: Theme.px(13)
        height: parent.icon_height
        name: "plus"
        color: Theme.tint_4
    }
}
