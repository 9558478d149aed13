import QtQuick
import Melvo

// One hit of the settings search: the section it names, in the UI language.
// A click (or a screen reader's default action) asks for that section by its
// Spanish name. The row never takes keyboard focus.
Item {
    id: row

    property string label: ""

    readonly property string label_text: {
        LabelTranslator.language_revision
        return LabelTranslator.translate(row.label)
    }

    signal activated(string label)

    implicitHeight: Theme.px(32)
    height: Theme.px(32)

    // The label stays on top of the face. A screen reader hears the section
    // as the row shows it, in the UI language; the request still carries
    // the Spanish name.
    ActionButton {
        objectName: "background"
        anchors.fill: parent
        radius: Theme.px(7)
        // The face and caption colour of every settings button; under the
        // pointer the buttons' hover fill.
        rest_fill: Theme.surface_7
        tooltip: row.label_text
        onTriggered: row.activated(row.label)
    }

    Text {
        objectName: "label"
        x: Theme.px(10)
        width: Math.max(row.width - Theme.px(20), 0)
        height: row.height
        text: row.label_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
