import QtQuick
import Melvo

// The title over a group of option rows.
Text {
    height: Theme.px(30)
    font.pixelSize: Theme.px(15)
    font.weight: Font.Bold
    color: Theme.ink_7
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
