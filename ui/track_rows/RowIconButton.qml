import QtQuick
import Melvo

// Small square icon button of the library rows: tinted fill on hover and
// press, never takes keyboard focus, one `clicked` per click.
ActionButton {
    id: button

    property string icon: ""
    property real icon_size: Theme.px(18)
    // The icon's distance from the left edge; the smaller buttons of the
    // action bar centre their icon with less.
    property real icon_x: Theme.px(7)
    property color icon_color: Theme.ink_3
    property string tooltip_text: ""
    property bool enabled_value: true

    signal clicked()

    implicitWidth: Theme.px(32)
    implicitHeight: Theme.px(30)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.px(4)
    button_enabled: enabled_value
    pressed_fill: Theme.surface_15
    animate_fill: true
    fill_curve: [0, 0, 0.58, 1, 1, 1]
    lazy_tooltip: true
    tooltip: tooltip_text
    onTriggered: button.clicked()

    // The picture directly, without the Icon wrapper: one item less in
    // every button of every list row.
    Image {
        objectName: "button_icon"
        x: button.icon_x
        y: (button.height - button.icon_size) / 2
        width: button.icon_size
        height: button.icon_size
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: IconSet.source(button.icon, button.icon_color, width, height)
        Accessible.role: Accessible.Graphic
    }
}
