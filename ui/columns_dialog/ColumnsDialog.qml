pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Melvo

// The panel that chooses, orders and resets the song table's columns. It
// lists the column set the table uses now (full in the songs view and in
// the details display, compact elsewhere) and never edits it: every change
// goes out as a column action, and the rows follow the set that the column
// logic then publishes. Its opener (the "Columnas" button) makes a fresh
// one per opening and destroys it when it closes; a click outside closes
// it.
T.Popup {
    id: dialog

    // The content host; null once it is gone, and then the panel falls
    // back to the compact set, no rows to move down and its smallest height.
    property MainContentHost host: null

    readonly property real s: Theme.scale
    readonly property bool host_reachable: host !== null
    // The set the host's song rows and captions show, in every view and
    // display: a column switched here leaves or joins those very rows.
    readonly property bool full_columns: RowData.full_columns(host)
    readonly property bool compact: !full_columns
    readonly property var rows: host_reachable ? host.table_columns : CatalogColumns.compact_view_columns
    readonly property int row_total: rows ? rows.length : 0
    readonly property int column_count: host_reachable ? row_total : 0
    readonly property real column_gap: host_reachable ? host.row_cell_spacing : 0
    readonly property real content_height: host_reachable ? host.height : 0
    readonly property real row_height: Theme.px(32)
    readonly property string reset_label: qsTr("Restablecer columnas")

    function send(action: string, a: int, b: int) {
        CatalogColumns.column_action(action, a, b, dialog.compact)
    }

    function reset_columns() {
        send("reset", 0, 0)
    }

    function row_at(index: int): ColumnToggleRow {
        return row_repeater.itemAt(index) as ColumnToggleRow
    }

    // After a move from the keyboard the focus follows the moved column.
    function focus_after_move(target: int, up: bool) {
        const row = row_at(target)
        if (row)
            row.focus_move_button(up)
    }

    x: 112 * s - width
    y: 34 * s
    width: 300 * s
    height: Math.min(101 * s + column_count * 37 * s, Math.max(content_height - 24 * s, 190 * s))
    padding: 0
    margins: 0
    modal: false
    // The keyboard stays where it was when the panel opened.
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside
    enter: null
    exit: null

    // A keyboard user working in the panel (a move button holds the focus)
    // lands back on the button that opened it, not nowhere, when it closes.
    onAboutToHide: {
        const opener = parent as Item
        if (activeFocus && opener && opener.visible && opener.activeFocusOnTab)
            opener.forceActiveFocus()
    }

    background: Rectangle {
        objectName: "frame"
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: 9 * dialog.s
    }

    contentItem: Item {}

    EscapeCloses {
        popup: dialog
    }

    Text {
        id: title
        objectName: "title"
        x: 10 * dialog.s
        y: 10 * dialog.s
        width: dialog.width - 20 * dialog.s
        text: qsTr("Columnas visibles")
        font.pixelSize: 15 * dialog.s
        font.weight: 600
        color: Theme.ink_8
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        id: subtitle
        objectName: "subtitle"
        x: 10 * dialog.s
        y: title.y + title.height + 6 * dialog.s
        width: dialog.width - 20 * dialog.s
        text: qsTr("Selecciona y reordena la información")
        font.pixelSize: 13 * dialog.s
        color: Theme.muted_3
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flickable {
        id: list_view
        objectName: "column_list"
        x: 10 * dialog.s
        y: subtitle.y + subtitle.height + 6 * dialog.s
        width: Math.max(dialog.width - 20 * dialog.s, 50)
        height: Math.max(reset_button.y - 6 * dialog.s - y, 50)
        clip: true
        contentWidth: width
        contentHeight: column_list.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "scroll_bar"
            policy: list_view.contentHeight > list_view.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        // Rows at fixed steps, so a row is in its place as soon as it exists.
        Item {
            id: column_list
            width: list_view.width
            height: Math.max(dialog.row_total * (dialog.row_height + dialog.column_gap) - dialog.column_gap, 0)

            // One row per position: the rows stay while the set is
            // rewritten, so a focused move button keeps the keyboard.
            Repeater {
                id: row_repeater
                model: dialog.row_total
                ColumnToggleRow {
                    column: dialog.rows[index] ?? null
                    column_count: dialog.column_count
                    column_gap: dialog.column_gap
                    compact: dialog.compact
                    onMoved_by_keyboard: (target, up) => dialog.focus_after_move(target, up)
                    y: index * (dialog.row_height + dialog.column_gap)
                    width: column_list.width
                }
            }
        }
    }

    ActionButton {
        id: reset_button
        objectName: "reset_button"
        x: 10 * dialog.s
        y: dialog.height - 10 * dialog.s - height
        width: Math.max(dialog.width - 20 * dialog.s, 0)
        height: 32 * dialog.s
        radius: 7 * dialog.s
        rest_fill: Theme.surface_7
        tooltip: dialog.reset_label
        tooltip_name: "reset_tooltip"
        onTriggered: dialog.reset_columns()

        Text {
            x: 10 * dialog.s
            width: Math.max(parent.width - 20 * dialog.s, 0)
            height: parent.height
            text: dialog.reset_label
            font.pixelSize: 15 * dialog.s
            color: Theme.ink_6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
