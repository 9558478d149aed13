import QtQuick
import Melvo

// The credits and licences dialog. This is its interface towards the
// main window's credits popup with a plain body.
Rectangle {
    id: dialog

    property bool licences_shown: false

    signal close_requested()

    color: "#F5F7FA"
}
