pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The compact view of the play queue at the foot of the player bar: a
// header with the title, the song count and the button that opens the full
// queue view, and under it either the empty state or the list. The panel
// keeps every bit of the list's state, so it outlives the list.
Item {
    id: root

    // ---- Set from outside ----
    property int total_count: 0
    property var rows: []
    property var row_keys: []
    property var row_subtitles: []
    property var row_durations: []
    property var row_thumbnails: []
    property var row_has_thumbnail: []
    property int first_row: 0
    property int row_shift: 0
    property bool keyboard_nav_active: false

    // ---- State of the list and its rows ----
    property string selected_key: ""
    property string drag_key: ""
    property bool dragging: false
    property real press_y: 0
    property real pointer_y: 0
    property bool move_mode: false
    property bool list_has_focus: false
    property real list_view_height: 0
    property real scroll_y: 0

    property int applied_row_shift: 0
    readonly property string tooltip_text: qsTr("Ver cola (Ctrl+Q)")
    readonly property string count_text: LabelTranslator.count_text(total_count, "{} canción", "{} canciones")

    signal view_queue()
    signal request_page(int direction)
    signal play_position(int position)
    signal step_selection(int step, bool move)
    signal remove_position(int position)
    signal drop_row(string dragged_key, string target_key, bool at_end)

    // A model entry at i, or `fallback` when there is none.
    function entry(model, i: int, fallback) {
        if (!model || i < 0)
            return fallback
        const n = model.length !== undefined ? model.length : (model.count || 0)
        if (i >= n)
            return fallback
        const v = model.length !== undefined ? model[i] : model.get(i)
        return v === undefined || v === null ? fallback : v
    }
    function entry_count(model): int {
        return model ? (model.length !== undefined ? model.length : (model.count || 0)) : 0
    }

    // The loaded window moved under the view: keep the same songs in view.
    onRow_shiftChanged: {
        const d = row_shift - applied_row_shift
        scroll_y = Math.min(0, scroll_y - d * Theme.px(50))
        applied_row_shift = row_shift
    }
    onTotal_countChanged: {
        if (Math.abs(total_count) < 1e-6) {
            move_mode = false
            list_has_focus = false
            selected_key = ""
            drag_key = ""
            dragging = false
        }
    }

    Item {
        id: header_row
        objectName: "queue_header"
        width: root.width
        // A count too long to stand whole beside the whole title (five
        // digits, a large interface size) takes a line of its own under it.
        height: count_below ? 2 * Theme.px(32) - 16 : Theme.px(32)

        readonly property real button_width: Theme.px(24)
        readonly property real count_width: count_label.implicitWidth
        readonly property bool count_below: 16 + title_label.implicitWidth + 2 * Theme.px(5) + count_width
                                            + button_width > width

        Text {
            id: title_label
            objectName: "queue_title"
            x: 8
            y: 8
            width: Math.max(header_row.width - 16 - Theme.px(5) - header_row.button_width
                            - (header_row.count_below ? 0 : Theme.px(5) + header_row.count_width), 0)
            height: Theme.px(32) - 16
            text: qsTr("Cola de reproducción")
            font.pixelSize: Theme.px(14)
            font.weight: Font.Bold
            color: Theme.ink_8
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: count_label
            objectName: "queue_count"
            x: header_row.width - 8 - width
               - (header_row.count_below ? 0 : header_row.button_width + Theme.px(5))
            y: header_row.count_below ? Theme.px(32) - 8 : 8
            width: implicitWidth
            height: Theme.px(32) - 16
            text: root.count_text
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ActionButton {
            objectName: "view_queue_button"
            x: header_row.width - 8 - header_row.button_width
            y: 8
            width: header_row.button_width
            height: Theme.px(22)
            radius: Theme.px(4)
            pressed_fill: Theme.surface_15
            animate_fill: true
            fill_curve: [0, 0, 0.58, 1, 1, 1]
            tooltip: root.tooltip_text
            tooltip_name: "view_queue_tooltip"
            onTriggered: root.view_queue()

            Icon {
                objectName: "view_queue_icon"
                x: Theme.px(5)
                y: (Theme.px(22) - Theme.px(14)) / 2
                width: Theme.px(14)
                height: Theme.px(14)
                name: "queue-panel"
                color: Theme.ink_3
            }
        }
    }

    Repeater {
        model: (Math.abs(root.total_count) < 1e-6) ? 1 : 0
        delegate: QueuePanelEmptyState {
            y: header_row.height + Theme.px(4)
            width: root.width
            height: Math.max(root.height - y, 0)
            objectName: "queue_empty_state"
        }
    }
    // The list holds the panel typed, so the panel makes it from its file
    // name: Qt 6.4 cannot load two QML files that name each other.
    Loader {
        id: list_slot
        active: root.total_count > 0
        Component.onCompleted: setSource("QueuePanelList.qml", { panel: root })
        onLoaded: {
            const list = list_slot.item
            list.objectName = "queue_list"
            list.y = Qt.binding(() => header_row.height + Theme.px(4))
            list.width = Qt.binding(() => root.width)
            list.height = Qt.binding(() => Math.max(root.height - list.y, 0))
        }
    }
}
