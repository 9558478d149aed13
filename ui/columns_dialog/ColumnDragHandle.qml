import QtQuick
import Melvo

// The grip at the start of a column row. Pressing the left button on it and
// releasing it further up or down moves the column by the whole rows the
// pointer travelled; nothing moves on screen meanwhile, only the cursor
// changes from an open to a closed hand.
Item {
    id: handle

    // The row's place in the list and the list's length.
    property int index: 0
    property int column_count: 0
    // The pointer's y at the last left-button press.
    property real drag_start_y: 0

    signal move_requested(int target)

    readonly property real s: Theme.scale
    // One row and the gap below it, as the dialog's list lays them out.
    readonly property real pitch: Theme.px(32) + Theme.px(5)

    // The row a release at `pointer_y` drops the column on, clamped into the
    // list; halves round away from zero.
    function target_for(pointer_y: real): int {
        const travelled = (pointer_y - drag_start_y) / pitch
        const rows = Math.sign(travelled) * Math.round(Math.abs(travelled))
        return Math.max(Math.min(index + rows, column_count - 1), 0)
    }

    Icon {
        x: (handle.width - width) / 2
        y: (handle.height - height) / 2
        width: 18 * handle.s
        height: 18 * handle.s
        name: "grip-vertical"
        color: Theme.muted_3
    }

    MouseArea {
        objectName: "drag_area"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        onPressed: mouse => handle.drag_start_y = mouse.y
        onReleased: mouse => {
            const target = handle.target_for(mouse.y)
            if (Math.abs(handle.index - target) >= 0.000001)
                handle.move_requested(target)
        }
    }
}
