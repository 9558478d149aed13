import QtQuick
import Melvo

// A title of the credits dialog and its pages.
Text {
    color: Theme.ink_8
    font.pixelSize: Theme.px(17)
    font.weight: 700
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
