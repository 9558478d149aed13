import QtQuick
import Melvo

// An empty part of the title bar that moves the window: a press of the
// primary button followed by a move of more than 8 px asks for an
// interactive move: of the window system, or of the program itself for a
// window it draws off screen. A release before that does nothing, and
// a pointer that leaves the part first forgets the press.
MouseArea {
    id: region

    property point press_point: Qt.point(0, 0)
    // A press that may still become a move: none after the move began or
    // once the pointer left the part.
    property bool press_kept: false

    signal move_requested()

    acceptedButtons: Qt.LeftButton
    onPressed: function(mouse) {
        press_point = Qt.point(mouse.x, mouse.y)
        press_kept = true
    }
    onExited: press_kept = false
    onPositionChanged: function(mouse) {
        if (!press_kept || !pressed)
            return
        if (Math.abs(mouse.x - press_point.x) > 8 || Math.abs(mouse.y - press_point.y) > 8) {
            press_kept = false
            move_requested()
            WindowMoves.start_move(region)
        }
    }
}
