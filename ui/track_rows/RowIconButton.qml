import QtQuick
import Melvo

// Small square icon button of the library rows: tinted fill on hover and
// press, never takes keyboard focus, one `clicked` per click.
Rectangle {
    id: button

    property string icon: ""
    property real icon_size: Theme.px(18)
    property color icon_color: Theme.ink_3
    property string tooltip_text: ""
    property bool enabled_value: true

    signal clicked()

    function activate() {
        if (button.enabled_value)
            button.clicked()
    }

    implicitWidth: Theme.px(32)
    implicitHeight: Theme.px(30)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.px(4)
    // The pointer's presence comes from the button's own hover handler: the
    // tooltip area laid over the touch area takes the hover from it once it
    // exists, so the touch area's hover flag would light up only after a
    // press and then stay lit after the pointer left or a menu opened by
    // the button took it away.
    readonly property bool hovered: enabled_value && tooltip.hovered
    color: !enabled_value ? "transparent"
         : touch.pressed ? Theme.surface_15
         : hovered ? Theme.surface_1
         : "transparent"
    Behavior on color { ColorAnimation { duration: 130; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Button
    Accessible.name: tooltip_text
    Accessible.onPressAction: activate()

    // The picture directly, without the Icon wrapper: one item less in
    // every button of every list row.
    Image {
        objectName: "button_icon"
        x: Theme.px(7)
        y: (button.height - button.icon_size) / 2
        width: button.icon_size
        height: button.icon_size
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: IconSet.source(button.icon, button.icon_color, width, height)
        Accessible.role: Accessible.Graphic
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: button.enabled_value
        enabled: button.enabled_value
        cursorShape: button.enabled_value ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activate()
    }

    LazyTooltip {
        id: tooltip
        text: button.tooltip_text
    }
}
