import QtQuick
import Melvo

// The window's in-app notice inside the settings ("Tema guardado", …), as
// tall as its text needs at its width. The settings leave out the
// paused-playback notice.
Text {
    property string notice_text: ""

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    text: notice_text
    font.pixelSize: 15 * Theme.scale
    color: Theme.ink_8
    Accessible.role: Accessible.StaticText
    Accessible.name: notice_text
}
