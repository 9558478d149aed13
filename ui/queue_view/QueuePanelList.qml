pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The scrolling list of the queue panel: one row per loaded entry, a press
// selects a row and arms a drag of it, a drag of 4 px or more reorders, the
// arrow keys step the selection (or move the song in move mode), and
// scrolling near either end of the loaded rows asks for the next or the
// previous page. Every bit of state lives in the panel.
FocusScope {
    id: root

    property QueueSidePanel panel: null

    readonly property real pitch: Theme.px(50)
    readonly property int row_count: panel ? panel.entry_count(panel.rows) : 0
    readonly property real content_height: row_count * pitch
    readonly property real visible_height: height
    readonly property real content_width: Math.max(0, width - (content_height > visible_height ? Theme.px(20) : 0))
    // The viewport's y: 0 at the top, negative when scrolled down.
    readonly property real viewport_y: -scroller.contentY
    readonly property int drop_index: {
        if (!panel)
            return 0
        const f = (panel.pointer_y - viewport_y) / pitch
        return Math.min(Math.max(Theme.round_half_away(f), 0), row_count)
    }

    function key_at(i: int): string {
        return panel ? String(panel.entry(panel.row_keys, i, "")) : ""
    }

    function set_viewport_y(y: real) {
        scroller.contentY = -y
    }

    function page_check() {
        if (!panel)
            return
        if (visible_height - viewport_y >= content_height - Theme.px(100)
                && panel.first_row + row_count < panel.total_count) {
            panel.request_page(1)
            return
        }
        if (viewport_y >= -Theme.px(50) && panel.first_row > 0)
            panel.request_page(-1)
    }

    function end_drag() {
        panel.dragging = false
        panel.drag_key = ""
    }

    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (!panel)
            return
        const mods = event.modifiers
        if (event.key === Qt.Key_Escape) {
            panel.move_mode = false
            end_drag()
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            const plain = !(mods & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier | Qt.MetaModifier))
            if (plain && panel.selected_key !== "") {
                if (!event.isAutoRepeat)
                    panel.move_mode = !panel.move_mode
                event.accepted = true
            } else {
                event.accepted = false
            }
            return
        }
        if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                && !(mods & (Qt.AltModifier | Qt.ShiftModifier | Qt.MetaModifier))) {
            end_drag()
            panel.step_selection(event.key === Qt.Key_Up ? -1 : 1,
                                 panel.move_mode || (mods & Qt.ControlModifier) !== 0)
            event.accepted = true
            return
        }
        event.accepted = false
    }
    onActiveFocusChanged: {
        if (!panel)
            return
        panel.list_has_focus = activeFocus
        if (!activeFocus) {
            panel.move_mode = false
            end_drag()
        }
    }
    onVisible_heightChanged: {
        if (panel)
            panel.list_view_height = visible_height
    }
    Component.onCompleted: {
        if (panel) {
            panel.list_view_height = visible_height
            scroller.contentY = -panel.scroll_y
        }
    }

    Flickable {
        id: scroller
        objectName: "queue_scroller"
        anchors.fill: parent
        clip: true
        contentWidth: root.content_width
        contentHeight: root.content_height
        // Mouse drags belong to the rows' drag area; the wheel is handled below.
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        // The window's plain bar in the controls' Basic look: the controls
        // module would otherwise come with the first queued song. Held here
        // rather than as a child, which a flickable hands to its content.
        readonly property PlainScrollBar bar: PlainScrollBar {
            objectName: "queue_scroll_bar"
            parent: scroller
            flick: scroller
            orientation: Qt.Vertical
            x: scroller.width - width
            height: scroller.height
            z: 1
            // A hidden bar would still take presses meant for the rows' buttons.
            visible: root.content_height > root.visible_height
            onPositionChanged: {
                if (pressed)
                    root.page_check()
            }
        }
        onContentYChanged: {
            if (root.panel && root.panel.scroll_y !== -contentY)
                root.panel.scroll_y = -contentY
        }

        Item {
            objectName: "queue_content"
            width: root.content_width
            height: root.content_height

            MouseArea {
                id: drag_area
                objectName: "queue_drag_area"
                readonly property bool has_hover: containsMouse
                readonly property real visible_y: mouseY - scroller.contentY
                width: root.content_width
                height: root.content_height
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton
                cursorShape: root.panel && root.panel.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                onPressed: (mouse) => {
                    const panel = root.panel
                    panel.move_mode = false
                    const i = root.row_count === 0 ? 0
                        : Math.min(Math.max(Math.floor(mouse.y / root.pitch), 0), root.row_count - 1)
                    root.forceActiveFocus(Qt.MouseFocusReason)
                    panel.keyboard_nav_active = false
                    panel.selected_key = root.key_at(i)
                    panel.drag_key = root.key_at(i)
                    panel.press_y = mouse.y - scroller.contentY
                    panel.pointer_y = panel.press_y
                    panel.dragging = false
                }
                onPositionChanged: (mouse) => {
                    const panel = root.panel
                    if (!pressed || panel.drag_key === "")
                        return
                    panel.pointer_y = mouse.y - scroller.contentY
                    if (Math.abs(panel.pointer_y - panel.press_y) >= Theme.px(4))
                        panel.dragging = true
                }
                onReleased: (mouse) => {
                    const panel = root.panel
                    panel.pointer_y = mouse.y - scroller.contentY
                    const dragged_key = panel.drag_key
                    const was_dragging = panel.dragging
                    const d = root.drop_index
                    const target_key = root.key_at(Math.min(d, root.row_count - 1))
                    const accepted = was_dragging && mouse.x >= 0 && mouse.x <= root.content_width
                        && panel.pointer_y >= 0 && panel.pointer_y <= root.visible_height
                    root.end_drag()
                    if (accepted && target_key !== "")
                        panel.drop_row(dragged_key, target_key, d === root.row_count)
                }
                onCanceled: root.end_drag()
            }

            Repeater {
                model: root.row_count
                delegate: QueuePanelRow {
                    id: panel_row
                    required property int index
                    objectName: "queue_row_" + index
                    // Row i lies i rows down, placed at once.
                    y: index * root.pitch
                    row_index: index
                    panel: root.panel
                    list_hovered: drag_area.has_hover
                    list_mouse_y: drag_area.mouseY
                    list_focused: root.activeFocus
                    onSelect_requested: {
                        root.forceActiveFocus()
                        if (root.panel)
                            root.panel.selected_key = panel_row.row_key
                    }
                    title: String(root.panel.entry(root.panel.rows, index, ""))
                    width: root.content_width
                }
            }

            Repeater {
                model: (root.panel !== null && root.panel.dragging) ? 1 : 0
                delegate: Rectangle {
                    x: Theme.px(2)
                    y: Math.max(Theme.px(1), Math.min(root.drop_index * root.pitch, root.content_height - Theme.px(2)))
                    width: root.content_width - Theme.px(4)
                    height: Theme.px(2)
                    objectName: "queue_drop_indicator"
                    radius: Theme.px(1)
                    color: Theme.queue_accent
                }
            }
        }
    }

    WheelHandler {
        target: null
        onWheel: (event) => {
            const max_y = Math.max(scroller.contentHeight - scroller.height, 0)
            const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * Theme.px(50)
            scroller.contentY = Math.min(Math.max(scroller.contentY - dy, 0), max_y)
            root.page_check()
        }
    }

    Timer {
        objectName: "queue_auto_scroll"
        interval: 40
        repeat: true
        running: root.panel !== null && root.panel.dragging
        onTriggered: {
            const panel = root.panel
            const edge = Theme.px(20)
            if (panel.pointer_y < edge && root.viewport_y < 0)
                root.set_viewport_y(Math.min(0, root.viewport_y + Theme.px(8)))
            else if (panel.pointer_y > root.visible_height - edge)
                root.set_viewport_y(Math.max(Math.min(0, root.visible_height - root.content_height),
                                             root.viewport_y - Theme.px(8)))
            if (panel.pointer_y < edge || panel.pointer_y > root.visible_height - edge)
                root.page_check()
        }
    }

    Connections {
        target: root.panel
        function onScroll_yChanged() {
            if (scroller.contentY !== -root.panel.scroll_y)
                scroller.contentY = -root.panel.scroll_y
        }
    }
}
