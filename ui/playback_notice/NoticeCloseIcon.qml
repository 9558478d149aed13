import QtQuick
import Melvo

// The cross on the notice's close button (21 x 20 px), centred.
Icon {
    objectName: "notice_close_icon"
    width: Math.min(Theme.px(21) - Theme.px(8), Theme.px(15))
    height: Math.min(Theme.px(20) - Theme.px(8), Theme.px(15))
    x: (Theme.px(21) - width) / 2
    y: (Theme.px(20) - height) / 2
    name: "close"
    color: Theme.tint_5
}
