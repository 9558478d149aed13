import QtQuick
import Melvo

// Files dragged from the file manager: the drop area over the window's
// pages and the hint shown while a drag is over it. A drop hands the local
// files to the window's `files_dropped`. Fills the window.
Item {
    id: zone

    required property MainWindow main_window

    Loader {
        id: drop_hint_loader
        objectName: "drop_hint_loader"
        anchors.fill: parent
        active: zone.main_window.drop_hint_visible
        // Read from its file at the first drag over the window.
        source: "FileDropOverlay.qml"
    }

    DropArea {
        id: drop_area
        objectName: "drop_area"
        x: 212 * zone.main_window.ui_scale
        y: 50 * zone.main_window.ui_scale
        width: zone.main_window.drop_area_width
        height: zone.main_window.drop_area_height
        onEntered: (drag) => {
            drag.accepted = zone.main_window.drop_ready(zone.main_window.handlers.local_paths(drag.urls))
        }
        onDropped: (drop) => {
            zone.main_window.drop_hint_visible = false
            const paths = zone.main_window.handlers.local_paths(drop.urls)
            if (paths.length > 0) {
                drop.accept()
                zone.main_window.files_dropped(paths)
            }
        }
        onContainsDragChanged: zone.main_window.drop_hint_visible = containsDrag
    }
}
