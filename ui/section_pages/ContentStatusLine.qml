import QtQuick
import Melvo

// The main window's in-app notice ("Canción añadida a Favoritos", "Tema
// guardado", …) at the foot of the content; the host shows it only while
// there is one. One 24-px line; a notice too long for the width wraps onto
// more lines instead of running past the content or being cut.
Text {
    property string status_message: ""

    height: Math.max(24 * Theme.scale, implicitHeight)
    text: status_message
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: 15 * Theme.scale
    color: Theme.muted_4
    Accessible.role: Accessible.StaticText
    Accessible.name: status_message
}
