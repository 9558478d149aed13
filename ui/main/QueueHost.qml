import QtQuick
import Melvo

// Holds the full-size queue view over the window's content while the queue
// view is open; the window makes it fresh at every opening. The view takes
// the keyboard, and its play and move requests go to the window. The
// player column under the title bar stays bare: the player's buttons, and
// the keys the view leaves to the window, work as with the view closed.
Item {
    id: host

    property MainWindow main_window: null

    QueueView {
        id: view
        objectName: "queue_view"
        anchors.fill: parent
        player_x: host.main_window ? host.main_window.width - host.main_window.right_panel_width : width
        // The player's card reaches 22 px (scaled) up into the title bar.
        player_y: host.main_window ? host.main_window.height - host.main_window.body_height - 22 * host.main_window.ui_scale : 0
        queue_length: host.main_window ? host.main_window.queue_length : 0
        window_notice: host.main_window ? host.main_window.notice_text : ""
        onPlay_queue_position: (position) => {
            if (host.main_window)
                host.main_window.queue_row_activated(position)
        }
        onMove_song: (path, target_path, after) => {
            if (!host.main_window)
                return
            // A refused move answers on the notice line: it starts clean.
            host.main_window.show_notice("", false)
            host.main_window.queue_move_requested(path, target_path, after)
        }
        onNotice_reset: {
            if (host.main_window)
                host.main_window.show_notice("", false)
        }
    }

    Component.onCompleted: view.focus_keys()
}
