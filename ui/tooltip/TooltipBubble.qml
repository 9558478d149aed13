import QtQuick
import Melvo

// The dark box with one line of text that every tooltip shows. Its width
// follows the text between 52 and 130 px at the interface size; longer
// texts are elided.
Rectangle {
    id: bubble

    property string text: ""
    readonly property real text_natural_width: label.implicitWidth
    readonly property real text_width: Math.min(Math.max(text_natural_width, Theme.px(42)), Theme.px(120))

    // The bubble keeps its own dark colours in every look; none of the
    // palette's slots carries them.
    color: Theme.classic_look ? "#26213A" : (Theme.dark_mode ? "#25364B" : "#26364B")
    radius: Theme.px(3)
    width: text_width + Theme.px(10)
    height: Theme.px(18)

    Text {
        id: label
        objectName: "tooltip_text"
        x: Theme.px(5)
        y: Theme.px(2)
        width: bubble.text_width
        height: Theme.px(14)
        text: bubble.text
        textFormat: Text.PlainText
        // Font sizes are whole pixels: the scaled size is rounded.
        font.pixelSize: Math.round(Theme.px(11))
        color: Theme.classic_look ? "#F8F2FF" : "#F5F8FC"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: bubble.text
    }
}
