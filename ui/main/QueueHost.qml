import QtQuick
import Melvo

// The full-size queue view over the whole window. It takes the keyboard
// focus when it opens; its row and move requests reach the window.
Item {
    id: host

    property MainWindow main_window: null

    QueueView {
        id: view
        objectName: "queue_view"
        available_width: host.main_window ? host.main_window.width : 0
        available_height: host.main_window ? host.main_window.height : 0
        queue_count: host.main_window ? host.main_window.queue_length : 0
        onRow_activated: (position) => { if (host.main_window) host.main_window.queue_row_activated(position) }
        onMove_requested: (song_key, neighbour_key, moving_down) => {
            if (host.main_window)
                host.main_window.queue_move_requested(song_key, neighbour_key, moving_down)
        }
    }

    Component.onCompleted: view.forceActiveFocus()
}
