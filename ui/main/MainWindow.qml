import QtQuick
import QtQuick.Window
import Melvo

// The main window. The shell creates it, fills its properties and connects
// its callbacks; it is shown once its saved geometry is in place.
Window {
    id: root

    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 480
    visible: false
    title: window_title

    property string window_title: "Melvo"

    Rectangle {
        anchors.fill: parent
        color: "#F5F7FA"
    }
}
