import QtQuick
import Melvo

// A paragraph of the support view, wrapped at word boundaries to its width.
Text {
    color: Theme.ink_4
    font.pixelSize: Theme.px(15)
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
