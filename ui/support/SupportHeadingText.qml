import QtQuick
import Melvo

// A heading of the support view. Its user sets the text and the placement
// and may give one instance another size or colour.
Text {
    color: Theme.ink_7
    font.pixelSize: Theme.px(14)
    font.weight: 600
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
