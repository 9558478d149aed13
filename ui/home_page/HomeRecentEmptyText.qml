import QtQuick
import Melvo

// The line under the recently played heading while the list is empty.
Text {
    property bool searching: false

    text: searching ? qsTr("No hay coincidencias.") : qsTr("Las canciones que escuches aparecerán aquí.")
    wrapMode: Text.NoWrap
    font.pixelSize: Theme.px(13)
    color: Theme.muted_3
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
