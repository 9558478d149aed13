import QtQuick
import Melvo

// The small muted text of the credits dialog and its pages.
Text {
    color: Theme.muted_3
    font.pixelSize: Theme.px(13)
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
