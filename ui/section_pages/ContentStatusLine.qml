import QtQuick
import Melvo

// The main window's status message ("Tema guardado", …) at the foot of
// the content; the host shows it only while there is a message.
Text {
    property string status_message: ""

    height: 24 * Theme.scale
    text: status_message
    textFormat: Text.PlainText
    font.pixelSize: 15 * Theme.scale
    color: Theme.muted_4
    Accessible.role: Accessible.StaticText
    Accessible.name: status_message
}
