import QtQuick
import Melvo

// One hit of the settings search: the section it names, in the UI language.
// A click (or a screen reader's default action) asks for that section by its
// Spanish name. The row never takes keyboard focus.
Item {
    id: row

    property string label: ""

    signal activated(string label)

    implicitHeight: Theme.px(32)
    height: Theme.px(32)

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: Theme.px(7)
        color: touch.containsMouse ? Theme.surface_1 : Theme.surface_2

        Accessible.role: Accessible.Button
        Accessible.name: row.label
        Accessible.onPressAction: row.activated(row.label)
    }

    Text {
        objectName: "label"
        x: Theme.px(10)
        width: Math.max(row.width - Theme.px(20), 0)
        height: row.height
        text: {
            LabelTranslator.language_revision
            return LabelTranslator.translate(row.label)
        }
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.activated(row.label)
    }

    TooltipTriggerArea {
        objectName: "tooltip_area"
        anchors.fill: parent
        text: {
            LabelTranslator.language_revision
            return LabelTranslator.translate(row.label)
        }
    }
}
