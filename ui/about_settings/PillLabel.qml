import QtQuick
import Melvo

// The small rounded label of the About banner's version and of a row's
// value: the tint at 12 % behind the text in the tint.
Rectangle {
    id: pill

    property string text: ""
    readonly property color tint: Theme.dark_mode ? "#BEAFFF" : "#7356CF"

    width: Math.max(label.implicitWidth + Theme.px(22), Theme.px(74))
    height: Theme.px(26)
    implicitWidth: width
    implicitHeight: height
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)

    Text {
        id: label
        objectName: "pill_text"
        anchors.centerIn: parent
        text: pill.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        font.weight: Font.Bold
        color: pill.tint
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
