pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One tab of a row of tabs: a label, optionally after an icon, and an
// underline while it is the current tab. The container places it, says which
// tab is current and handles `clicked`; the tab never changes `active`.
ActionButton {
    id: tab

    property string name: ""
    property string icon: ""
    property bool active: false
    property bool compact: false

    signal clicked()

    readonly property bool has_icon: icon !== ""
    readonly property real content_width: label.implicitWidth + Theme.px(has_icon ? 44 : 20)
    readonly property real icon_x: {
        if (!compact)
            return Theme.px(8);
        const centred = Theme.px(10) + (width - content_width) / 2;
        return isNaN(centred) ? Theme.px(8) : Math.max(Theme.px(8), centred);
    }
    // A label without an icon is centred in the whole cell: the container's
    // spacing between the cells is its only padding.
    readonly property real label_x: has_icon ? icon_x + Theme.px(24) : 0
    // The label colours of the tabs have no slot of their own in the theme.
    readonly property color label_color: active ? (Theme.classic_look ? Theme.tint_4 : "#3788F5")
                                         : Theme.classic_look ? (Theme.dark_mode ? "#CABBDC" : "#554A66")
                                         : Theme.dark_mode ? "#B6C4D8" : "#657792"
    readonly property color underline_color: !active ? "transparent"
                                             : Theme.custom_palette ? Theme.library_color
                                             : Theme.classic_look ? Theme.tint_2 : "#3788F5"

    // The label's width at the regular and at the compact size, in the
    // weight it has now; a row of tabs shares its width by these, so no tab
    // cuts its label.
    readonly property real regular_label_width: regular_measure.implicitWidth
    readonly property real compact_label_width: compact_measure.implicitWidth

    implicitWidth: content_width
    height: Theme.px(37)
    // The tab lights up for the keyboard focus only, not under the pointer.
    radius: Theme.px(4)
    color: activeFocus ? Theme.surface_9 : "transparent"
    border.width: activeFocus ? Theme.px(1) : 0
    keyboard_focusable: true
    tooltip: qsTr("Abrir pestaña: ") + name
    accessible_name: name
    onTriggered: tab.clicked()

    Repeater {
        model: tab.has_icon ? 1 : 0
        delegate: Icon {
            objectName: "icon"
            x: tab.icon_x
            y: Theme.px(9.5)
            name: tab.icon
            color: tab.active ? Theme.accent : Theme.icon_color
            width: Theme.px(18)
            height: Theme.px(18)
        }
    }

    Text {
        id: label
        objectName: "label"
        x: tab.label_x
        width: Math.max(tab.width - tab.label_x - (tab.has_icon ? Theme.px(4) : 0), 0)
        height: parent.height
        text: tab.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.px(tab.compact ? 13 : 15)
        font.weight: !tab.active ? Font.Normal : tab.compact ? Font.DemiBold : Font.Bold
        color: tab.label_color
        horizontalAlignment: tab.has_icon ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        id: regular_measure
        visible: false
        text: tab.name
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: tab.active ? Font.Bold : Font.Normal
    }

    Text {
        id: compact_measure
        visible: false
        text: tab.name
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        font.weight: tab.active ? Font.DemiBold : Font.Normal
    }

    Rectangle {
        objectName: "underline"
        y: Theme.px(34)
        width: tab.width
        height: Theme.px(3)
        radius: Theme.px(2)
        color: tab.underline_color
    }
}
