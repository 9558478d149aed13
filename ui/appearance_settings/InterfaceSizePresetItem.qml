import QtQuick
import Melvo

// One mark of the scale under the interface-size slider. It only names a
// size: it takes no input and does not show which size is in force.
Text {
    property int index: 0
    property real value: 0

    text: Number(value).toString() + " %"
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: Theme.px(10)
    color: Theme.muted_3
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
