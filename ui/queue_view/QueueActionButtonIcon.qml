import QtQuick
import Melvo

// The icon before a queue action button's label, made by the button while it
// names one. Its size, colour and place are its own bindings: given to a
// bare icon once made, they replaced the icon's own after it had asked for
// its picture at the icon's default size and colour, and asked again for
// each of them.
Icon {
    required property QueueActionButton button

    objectName: "action_icon"
    name: button.icon
    x: button.content_x
    y: button.centred(button.height, Theme.px(14))
    width: Theme.px(14)
    height: Theme.px(14)
    color: Theme.ink_6
}
