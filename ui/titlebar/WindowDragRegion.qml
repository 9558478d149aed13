import QtQuick
import Melvo

// An empty part of the title bar that moves the window: a press of the
// primary button followed by a move of more than 8 px asks the window
// system for an interactive move. A release before that does nothing.
MouseArea {
    id: region

    property point press_point: Qt.point(0, 0)
    property bool move_started: false

    signal move_requested()

    acceptedButtons: Qt.LeftButton
    onPressed: function(mouse) {
        press_point = Qt.point(mouse.x, mouse.y)
        move_started = false
    }
    onPositionChanged: function(mouse) {
        if (move_started || !pressed)
            return
        if (Math.abs(mouse.x - press_point.x) > 8 || Math.abs(mouse.y - press_point.y) > 8) {
            move_started = true
            move_requested()
            if (region.Window.window)
                region.Window.window.startSystemMove()
        }
    }
}
