import QtQuick
import Melvo

// The full-size queue view over the main window. This is its interface and
// its key handling with a plain body; the full view replaces the body.
FocusScope {
    id: view

    property real available_width: 0
    property real available_height: 0
    property int queue_count: 0
    property bool reordering: false
    property string selected_key: ""

    signal row_activated(int position)
    signal move_requested(string song_key, string neighbour_key, bool moving_down)
    signal selection_moved(int step)
    signal song_shifted(int step)
    signal song_activated(string song_key)

    function handle_key(event: KeyEvent): bool {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier | Qt.ShiftModifier))
            return false
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (selected_key === "")
                return false
            if (!event.isAutoRepeat)
                reordering = !reordering
            return true
        case Qt.Key_Escape:
            if (reordering) {
                if (!event.isAutoRepeat)
                    reordering = false
                return true
            }
            return event.isAutoRepeat
        case Qt.Key_Up:
        case Qt.Key_Down:
            if (reordering)
                song_shifted(event.key === Qt.Key_Up ? -1 : 1)
            else
                selection_moved(event.key === Qt.Key_Up ? -1 : 1)
            return true
        case Qt.Key_Delete:
            reordering = false
            song_activated(selected_key)
            return true
        }
        return false
    }

    width: available_width
    height: available_height
    Keys.onPressed: (event) => { event.accepted = view.handle_key(event) }
    onActiveFocusChanged: {
        if (!activeFocus)
            reordering = false
    }

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }
}
