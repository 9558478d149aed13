pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The full-size queue view: a panel over a dimmed backdrop that shows the
// play queue a page of 30 songs at a time. It holds no queue data: the queue
// logic fills QueueState's page, and every change goes back through
// QueueState's signals or through `move_song` and `play_queue_position`,
// which the host hands to the window. The window makes a fresh view at
// every opening, so each opening starts centred, with no form open and
// nothing selected.
FocusScope {
    id: view

    // Songs in the whole queue, unfiltered.
    property int queue_length: 0
    // The window's own notice line (a refused save, clear or move), which
    // the panel would otherwise hide.
    property string window_notice: ""
    property bool save_form_open: false
    property bool confirm_clear_open: false
    // The keyboard's selection and moving mode.
    property alias moving: selection.moving
    property alias selected_path: selection.selected_path

    // The top-left corner of the window's player column. The view leaves
    // that column bare, so the player's buttons, tooltips and the queue
    // panel beside it keep working while the view is open; the panel is
    // centred in what lies left of it.
    property real player_x: width
    property real player_y: 0
    readonly property real area_width: clamp(player_x, 0, width)
    // The actions row at its least: the filter field's own floor and the
    // two buttons. A window too narrow for it lets the panel reach over the
    // player column rather than cut the row.
    readonly property real least_panel_width: Theme.px(36) + actions_row.least_field_width
        + actions_row.save_width + actions_row.clear_width + 2 * Theme.px(8)
    readonly property real panel_width: Math.max(Math.min(Theme.px(714), area_width - Theme.px(40)),
                                                 Math.min(least_panel_width, width - Theme.px(40)))
    readonly property real panel_height: Math.min(Theme.px(690), height - Theme.px(40))
    // The panel's displacement from the centre, set by dragging its header.
    property real drag_offset_x: 0
    property real drag_offset_y: 0
    property real drag_start_x: 0
    property real drag_start_y: 0
    readonly property real panel_x: clamp(drag_offset_x + (area_width - panel_width) / 2, 0, Math.max(area_width - panel_width, 0))
    readonly property real panel_y: clamp(drag_offset_y + (height - panel_height) / 2, 0, Math.max(height - panel_height, 0))
    readonly property real inner_width: panel_width - Theme.px(36)
    readonly property alias key_handler: key_handler
    readonly property alias row_list: row_list

    signal play_queue_position(int position)
    signal move_song(string path, string target_path, bool after)
    // Raised before a save, a clear or an undo is asked for: the window's
    // notice line starts clean, so what it shows next is that action's
    // answer.
    signal notice_reset()

    // A notice answers an action taken in an earlier opening, and may no
    // longer hold ("Cola vaciada" over songs queued since): a fresh view
    // starts without it, unless the removal it reports can still be undone
    // here.
    Component.onCompleted: {
        if (QueueState.removed_path === "")
            QueueState.notice = ""
    }

    // Hands a signal of a part loaded from its file to a handler. The part
    // is untyped: naming its type would load its file with the view.
    function link(part, signal_name: string, handler) {
        part[signal_name].connect(handler)
    }
    function clamp(value: real, low: real, high: real): real {
        return Math.min(Math.max(value, low), high)
    }
    function toggle_save_form() {
        save_form_open = !save_form_open
    }
    function toggle_clear_confirmation() {
        confirm_clear_open = !confirm_clear_open
    }
    function close() {
        QueueState.view_open = false
    }
    function focus_row(index: int) {
        selection.focus_row(index)
    }
    function move_selection(step: int) {
        selection.move_selection(step)
    }
    function shift_selected_song(step: int) {
        selection.shift_selected_song(step)
    }
    function dequeue_song(path: string) {
        selection.dequeue_song(path)
    }
    function focus_keys() {
        key_handler.forceActiveFocus()
    }
    // Drags the panel by its header; the handle moves with the panel, so
    // the press position stays valid for the whole drag.
    function drag_panel_to(pointer_x: real, pointer_y: real) {
        const new_x = clamp(panel_x + pointer_x - drag_start_x, 0, Math.max(area_width - panel_width, 0))
        const new_y = clamp(panel_y + pointer_y - drag_start_y, 0, Math.max(height - panel_height, 0))
        drag_offset_x = new_x - (area_width - panel_width) / 2
        drag_offset_y = new_y - (height - panel_height) / 2
    }

    QueueSelection {
        id: selection
        queue_state: QueueState
        visible_height: row_list.height
        row_height: Theme.px(42)
        onMove_song: (path, target_path, after) => view.move_song(path, target_path, after)
        onScroll_yChanged: {
            if (row_list.contentY !== scroll_y)
                row_list.contentY = scroll_y
        }
    }

    // The dimmed backdrop: everything left of the player column, and the
    // title bar above it. A click on it closes the view; the library behind
    // shows no hover and no tooltips. A wheel turned over the view that
    // nothing in it takes (its list at its end, the panel's empty part)
    // stops here too: passed on, it scrolled the list behind and reached
    // its rows' hover handlers, whose tooltips then opened over the view.
    Rectangle {
        objectName: "queue_backdrop"
        width: view.area_width
        height: view.height
        color: "#4D101729"

        MouseArea {
            objectName: "backdrop_touch"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: view.close()
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }
    Rectangle {
        objectName: "queue_backdrop_top"
        x: view.area_width
        width: view.width - view.area_width
        height: view.clamp(view.player_y, 0, view.height)
        color: "#4D101729"

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: view.close()
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Rectangle {
        id: panel
        objectName: "queue_panel"
        x: view.panel_x
        y: view.panel_y
        width: view.panel_width
        height: view.panel_height
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: Theme.px(14)

        // The panel's fill between its rounded ends, drawn again as an
        // opaque rectangle: the software renderer leaves out what lies
        // under opaque rectangles only, and a rounded one never is, so
        // every frame that drew the panel also blended the dimmed backdrop
        // and drew the window's page under the whole of it.
        Rectangle {
            x: panel.border.width
            y: panel.radius
            width: panel.width - 2 * panel.border.width
            height: panel.height - 2 * panel.radius
            color: panel.color
            // A see-through fill drawn twice would be darker.
            visible: color.a === 1
        }

        // Clicks inside the panel never reach the backdrop.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }

        // The panel's rows, one under the other from whole pixels, each as
        // wide as the column; a hidden row takes no room and no spacing,
        // and the list takes the height the others leave (at least 50 px).
        // Placed by bindings: a layout would load its module at the view's
        // first opening and lay the rows out again in every frame that
        // changes one.
        Item {
            id: column
            x: Theme.px(18)
            y: Theme.px(18)
            width: view.inner_width
            height: Math.max(view.panel_height - Theme.px(36), 0)
            readonly property real spacing: Theme.px(10)
            // Where each row starts before it is put on a whole pixel.
            readonly property real subtitle_top: header_row.height + spacing
            readonly property real actions_top: subtitle_top + subtitle_row.height + spacing
            readonly property real save_form_top: actions_top + actions_row.height + spacing
            readonly property real clear_confirm_top: save_form_top + loaded_room(save_form_slot)
            readonly property real heads_top: clear_confirm_top + loaded_room(clear_confirm_slot)
            readonly property real empty_notice_top: heads_top + column_heads.height + spacing
            readonly property real list_top: empty_notice_top + loaded_room(empty_notice_slot)
            readonly property real notice_bar_room: loaded_room(notice_bar_slot)
            readonly property real window_notice_room: room(window_notice)
            readonly property real footer_room: room(footer)
            readonly property real rows_under_list: notice_bar_room + window_notice_room + footer_room
            readonly property real notice_bar_top: list_top + Math.max(height - list_top - rows_under_list, 50) + spacing
            readonly property real window_notice_top: notice_bar_top + notice_bar_room
            readonly property real footer_top: window_notice_top + window_notice_room

            // The height a row takes with the spacing under it.
            function room(row: Item): real {
                return row.visible ? row.height + spacing : 0
            }
            // A loaded part's own height: its slot takes that height only
            // after the change that makes the part.
            function loaded_room(slot: Loader): real {
                return slot.item ? (slot.item as Item).implicitHeight + spacing : 0
            }

            Item {
                id: header_row
                objectName: "queue_header"
                width: column.width
                height: Math.max(Theme.px(30), close_button.height)

                Text {
                    objectName: "queue_view_title"
                    y: (header_row.height - height) / 2
                    width: header_row.width - close_button.width - 8
                    text: qsTr("Cola de reproducción")
                    font.pixelSize: Math.round(Theme.px(20))
                    font.weight: Font.Bold
                    color: Theme.ink_7
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                MouseArea {
                    objectName: "panel_drag_handle"
                    width: header_row.width - close_button.width - 8
                    height: header_row.height
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    onPressed: (mouse) => {
                        view.drag_start_x = mouse.x
                        view.drag_start_y = mouse.y
                    }
                    onPositionChanged: (mouse) => {
                        if (pressed)
                            view.drag_panel_to(mouse.x, mouse.y)
                    }
                }
                ToolbarButton {
                    id: close_button
                    objectName: "close_queue_button"
                    x: header_row.width - width
                    icon: "close"
                    tooltip: qsTr("Cerrar cola")
                    // The view is made at every opening: its buttons make
                    // their tooltips when first pointed at.
                    lazy_tooltip: true
                    onClicked: view.close()
                }
            }

            Item {
                id: subtitle_row
                y: Math.round(column.subtitle_top)
                width: column.width
                height: Math.max(hint.implicitHeight, count.implicitHeight)

                Text {
                    id: hint
                    objectName: "queue_hint"
                    width: Math.max(subtitle_row.width - count.width - Theme.px(8), 0)
                    text: view.moving ? qsTr("Usa ↑ y ↓ para mover la canción. Pulsa Enter o Esc para terminar.")
                                      : qsTr("Canciones que se reproducirán a continuación")
                    font.pixelSize: Math.round(Theme.px(13))
                    color: Theme.muted_3
                    // A narrow panel wraps the hint rather than cut it.
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: count
                    objectName: "queue_view_count"
                    x: subtitle_row.width - width
                    text: LabelTranslator.count_text(view.queue_length, "{} canción", "{} canciones")
                    font.pixelSize: Math.round(Theme.px(13))
                    color: Theme.muted_3
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // The filter field takes the width the two buttons leave, down
            // to its floor; the buttons sit centred in the row's height.
            Item {
                id: actions_row
                y: Math.round(column.actions_top)
                width: column.width
                height: Math.max(32, Theme.px(32))
                readonly property real spacing: Theme.px(8)
                readonly property real least_field_width: Math.max(160, filter_field.least_width)
                // Each button's own width, up to a whole pixel.
                readonly property real save_width: Math.ceil(save_queue_button.implicitWidth)
                readonly property real clear_width: Math.ceil(clear_queue_button.implicitWidth)
                readonly property real field_room: Math.max(width - save_width - clear_width - 2 * spacing,
                                                            least_field_width)
                readonly property real save_x: Math.round(field_room + spacing)
                readonly property real clear_x: Math.round(field_room + 2 * spacing + save_width)

                function button_y(button: Item): real {
                    return Math.round((height - Math.min(button.implicitHeight, height)) / 2)
                }

                QueueTextField {
                    id: filter_field
                    objectName: "queue_filter_field"
                    width: actions_row.save_x - actions_row.spacing
                    height: actions_row.height
                    placeholderText: qsTr("Buscar en la cola…")
                    // The window's default size at the interface scale.
                    font.pixelSize: Theme.px(13)
                    text: QueueState.filter_text
                    onTextEdited: {
                        QueueState.filter_text = text
                        QueueState.page_offset = 0
                        view.selected_path = ""
                        QueueState.reload_page()
                    }
                    onAccepted: {
                        view.focus_keys()
                        view.focus_row(0)
                    }
                }
                QueueActionButton {
                    id: save_queue_button
                    objectName: "save_queue_button"
                    x: actions_row.save_x
                    y: actions_row.button_y(save_queue_button)
                    width: Math.min(actions_row.save_width, actions_row.clear_x - x - actions_row.spacing)
                    label: qsTr("Guardar como PlayList")
                    lazy_tooltip: true
                    onClicked: view.toggle_save_form()
                }
                QueueActionButton {
                    id: clear_queue_button
                    objectName: "clear_queue_button"
                    x: actions_row.clear_x
                    y: actions_row.button_y(clear_queue_button)
                    width: Math.min(actions_row.clear_width, actions_row.width - x)
                    icon: "trash"
                    label: qsTr("Limpiar")
                    lazy_tooltip: true
                    onClicked: view.toggle_clear_confirmation()
                }
            }

            // The parts an opening rarely shows are loaded from their files
            // when first shown: named here, their types and files would
            // load with the view's first opening. Each takes the column's
            // width and its own height, and takes no space while absent.
            Loader {
                id: save_form_slot
                objectName: "save_form_slot"
                y: Math.round(column.save_form_top)
                width: column.width
                active: view.save_form_open
                source: "QueueSaveForm.qml"
                visible: item !== null
                onLoaded: view.link(item, "saving", view.notice_reset)
            }

            Loader {
                id: clear_confirm_slot
                objectName: "clear_confirm_slot"
                y: Math.round(column.clear_confirm_top)
                width: column.width
                active: view.confirm_clear_open
                source: "QueueClearConfirm.qml"
                visible: item !== null
                onLoaded: {
                    view.link(item, "clearing", view.notice_reset)
                    view.link(item, "answered", () => view.confirm_clear_open = false)
                }
            }

            Item {
                id: column_heads
                objectName: "queue_column_heads"
                y: Math.round(column.heads_top)
                width: column.width
                height: song_head.implicitHeight
                // The rows' cells: handle 30, title and artist sharing
                // the rest 3 : 2, duration 64, actions 68.
                readonly property real free_width: Math.max(width - Theme.px(30 + 64 + 68) - 4 * Theme.px(8), 0)

                Text {
                    width: Theme.px(30)
                    text: "#"
                    color: Theme.muted_3
                    font.pixelSize: Theme.px(13)
                }
                Text {
                    id: song_head
                    x: Theme.px(38)
                    width: column_heads.free_width * 3 / 5
                    text: qsTr("Canción")
                    color: Theme.muted_3
                    font.pixelSize: Theme.px(13)
                }
                Text {
                    x: song_head.x + song_head.width + Theme.px(8)
                    width: column_heads.free_width * 2 / 5
                    text: qsTr("Artista")
                    color: Theme.muted_3
                    font.pixelSize: Theme.px(13)
                }
                Text {
                    x: column_heads.width - Theme.px(68 + 8 + 64)
                    width: Theme.px(64)
                    text: qsTr("Duración")
                    color: Theme.muted_3
                    font.pixelSize: Theme.px(13)
                }
            }

            Loader {
                id: empty_notice_slot
                objectName: "empty_notice_slot"
                y: Math.round(column.empty_notice_top)
                width: column.width
                // The page's own length: the list counts 0 until it is
                // complete, so every opening made the line and dropped it.
                active: QueueState.rows.count === 0
                source: "QueueEmptyNotice.qml"
                visible: item !== null
                onLoaded: item.queue_length = Qt.binding(() => view.queue_length)
            }

            ListView {
                id: row_list
                objectName: "queue_row_list"
                y: Math.round(column.list_top)
                width: column.width
                height: Math.round(column.notice_bar_top) - y - column.spacing
                clip: true
                // The rows are counted: a rebuilt page of the same length
                // (every move) keeps the row instances, which read their
                // new records.
                model: QueueState.rows.count
                // Only the rows in sight are made: opening the view then
                // fits in a frame; the page holds at most 30 rows, so a
                // scroll makes few.
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                // Keys stay with the view's key handler.
                keyNavigationEnabled: false
                activeFocusOnTab: false
                onContentYChanged: selection.scroll_y = contentY
                // The bar of the window's other scroll views, which the
                // window has loaded already. Held here rather than as a
                // child, which a list hands to its content.
                readonly property PlainScrollBar scroll_bar: PlainScrollBar {
                    objectName: "queue_scroll_bar"
                    parent: row_list
                    flick: row_list
                    orientation: Qt.Vertical
                    x: row_list.width - width
                    height: row_list.height
                    z: 1
                }

                delegate: QueueViewRow {
                    selected_path: view.selected_path
                    onRow_clicked: (index) => {
                        view.moving = false
                        view.focus_row(index)
                        view.focus_keys()
                    }
                    onGrip_pressed: (path) => {
                        view.moving = false
                        view.selected_path = path
                        view.focus_keys()
                    }
                    onMenu_requested: (index) => {
                        view.focus_row(index)
                        view.focus_keys()
                    }
                    // The menu takes the keys while it is open (its Escape
                    // closes it alone); once it is gone they act on the
                    // selected row again.
                    onMenu_closed: view.focus_keys()
                    onPlay_queue_position: (position) => view.play_queue_position(position)
                    onMove_song: (path, target_path, after) => view.move_song(path, target_path, after)
                    onDequeue_song: (path) => view.dequeue_song(path)
                }
            }

            Loader {
                id: notice_bar_slot
                objectName: "notice_bar_slot"
                y: Math.round(column.notice_bar_top)
                width: column.width
                active: QueueState.removed_path !== "" || QueueState.notice !== ""
                source: "QueueNoticeBar.qml"
                visible: item !== null
                // The removal's own line would stay beside the bar's answer
                // to its undo.
                onLoaded: view.link(item, "restoring", view.notice_reset)
            }

            // The window's notice line, made when there is first a notice
            // to show and then kept, shown while there is one: most openings
            // show none.
            Item {
                id: window_notice
                // A notice the bar above already shows is not said twice.
                readonly property bool wanted: view.window_notice !== "" && view.window_notice !== QueueState.notice
                property Text line: null
                visible: wanted && line !== null
                y: Math.round(column.window_notice_top)
                width: column.width
                height: line !== null ? line.height : 0

                function make_line() {
                    if (wanted && line === null)
                        line = line_maker.createObject(window_notice) as Text
                }
                onWantedChanged: make_line()
                Component.onCompleted: make_line()

                Component {
                    id: line_maker
                    Text {
                        objectName: "queue_window_notice"
                        width: window_notice.width
                        text: view.window_notice
                        font.pixelSize: Theme.px(13)
                        // Notices can name songs and files.
                        textFormat: Text.PlainText
                        color: Theme.ink_4
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // The page buttons, each made when there is first a page in its
            // direction and then kept, shown while there is one: a slot
            // that made and dropped its button (a repeater and its model
            // around each) cost more than the button it held.
            Item {
                id: footer
                objectName: "queue_footer"
                readonly property bool has_previous: QueueState.page_offset > 0
                readonly property bool has_next: QueueState.has_next_page
                property QueuePageButton previous_button: null
                property QueuePageButton next_button: null
                visible: (has_previous && previous_button !== null) || (has_next && next_button !== null)
                y: Math.round(column.footer_top)
                width: column.width
                height: Math.max(has_previous && previous_button ? previous_button.height : 0,
                                 has_next && next_button ? next_button.height : 0)

                function make_buttons() {
                    if (has_previous && previous_button === null)
                        previous_button = previous_maker.createObject(footer) as QueuePageButton
                    if (has_next && next_button === null)
                        next_button = next_maker.createObject(footer) as QueuePageButton
                }
                onHas_previousChanged: make_buttons()
                onHas_nextChanged: make_buttons()
                Component.onCompleted: make_buttons()

                Component {
                    id: previous_maker
                    QueuePageButton {
                        objectName: "previous_page_button"
                        forward: false
                        visible: footer.has_previous
                        onPage_turning: view.selected_path = ""
                    }
                }
                Component {
                    id: next_maker
                    QueuePageButton {
                        objectName: "next_page_button"
                        forward: true
                        x: footer.width - width
                        visible: footer.has_next
                        onPage_turning: view.selected_path = ""
                    }
                }
            }
        }
    }

    // The view's keys: an invisible focus item at the centre that holds the
    // keyboard while the view is open. Keys it leaves go on to the window
    // (a first Escape closes the view there).
    Item {
        id: key_handler
        objectName: "queue_key_handler"
        x: view.width / 2
        y: view.height / 2
        focus: true
        Keys.onPressed: (event) => {
            event.accepted = selection.handle_key(event.key, event.modifiers, event.isAutoRepeat)
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                view.moving = false
        }
    }
}
