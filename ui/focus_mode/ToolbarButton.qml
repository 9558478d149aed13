pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The small borderless button of the window chrome and of a few tool rows:
// an icon, or a short text when no icon is named, on a fill that shows while
// the pointer is over it. It has no pressed or checked look and takes no
// keyboard focus; a toggle built from it changes its icon and tooltip from
// outside.
ActionButton {
    id: button

    // Second hover look, for the window's close button.
    property bool accent: false
    property string icon: ""
    property string text: ""
    readonly property color content_color: hovered && accent ? "#FFFFFF" : Theme.ink_6

    signal clicked()

    width: Theme.px(39)
    height: Theme.px(36)
    radius: Theme.px(7)
    hover_fill: accent ? "#EF5565" : Theme.surface_9
    onTriggered: button.clicked()

    // The icon while one is named, made by the button itself: an optional
    // part around it (a repeater and its model) cost more than the icon in
    // every button made, the queue view's close button at each opening.
    property Icon icon_item: null

    function make_icon() {
        if (button.icon === "") {
            if (button.icon_item !== null)
                button.icon_item.destroy()
            button.icon_item = null
        } else if (button.icon_item === null) {
            button.icon_item = icon_maker.createObject(button) as Icon
        }
    }
    Component {
        id: icon_maker
        Icon {
            objectName: "toolbar_button_icon"
            x: (button.width - Theme.px(14)) / 2
            y: (button.height - Theme.px(14)) / 2
            width: Theme.px(14)
            height: Theme.px(14)
            name: button.icon
            color: button.content_color
        }
    }
    onIconChanged: make_icon()
    Component.onCompleted: make_icon()

    OptionalPart {
        objectName: "toolbar_button_label"
        active: button.icon === ""
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        width: implicitWidth
        height: implicitHeight
        Text {
            objectName: "toolbar_button_text"
            width: implicitWidth
            height: implicitHeight
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(17))
            color: button.content_color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
