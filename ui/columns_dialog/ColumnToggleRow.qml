import QtQuick
import Melvo

// One column of the columns dialog: a grip to drag it to another place, a
// box with a check box and the column's name that shows or hides it, and
// buttons that move it one place up or down where that is possible. The row
// only sends requests through its dialog; what it shows follows the model.
// The title column can be moved but never hidden.
Item {
    id: row

    required property int index
    // The column shown: {title, column_id, visible}.
    property var column: null
    // The pointer's y in the grip at the last left-button press.
    property alias drag_start_y: handle.drag_start_y
    // From the dialog: the length of the listed set, the gap between the
    // row's cells and the set the actions are for. A row without a dialog
    // has nothing to move down to and acts on the compact set.
    property int column_count: 0
    property real column_gap: 0
    property bool compact: true

    // A move sent from the keyboard, so the focus can follow the column.
    signal moved_by_keyboard(int target, bool up)

    readonly property real s: Theme.scale
    readonly property bool can_move_up: index > 0
    readonly property bool can_move_down: column_count > index + 1
    readonly property bool is_title: column !== null && Number(column.column_id) === ColumnKind.Title
    readonly property string name: {
        LabelTranslator.language_revision
        return column ? LabelTranslator.translate(String(column.title)) : ""
    }

    function send(action: string, a: int, b: int) {
        CatalogColumns.column_action(action, a, b, row.compact)
    }

    function request_toggle() {
        if (!is_title)
            send("toggle", index, 0)
    }

    function move_to(target: int) {
        send("move", index, target)
    }

    function focus_move_button(up: bool) {
        const wanted = up ? up_button : down_button
        const other = up ? down_button : up_button
        if (wanted.visible)
            wanted.forceActiveFocus()
        else if (other.visible)
            other.forceActiveFocus()
    }

    function move_from_button(up: bool, from_keyboard: bool) {
        const target = up ? index - 1 : index + 1
        move_to(target)
        if (from_keyboard)
            moved_by_keyboard(target, up)
    }

    height: Theme.px(32)
    implicitWidth: Theme.px(23 + 28 + 28) + 3 * column_gap

    ColumnDragHandle {
        id: handle
        objectName: "drag_handle"
        index: row.index
        column_count: row.column_count
        width: Theme.px(23)
        height: row.height
        onMove_requested: target => row.move_to(target)
    }

    Rectangle {
        id: box
        objectName: "toggle_box"
        x: handle.width + row.column_gap
        width: Math.max(row.width - x - 2 * (Theme.px(28) + row.column_gap), 0)
        height: row.height
        radius: 7 * row.s
        color: box_touch.containsMouse ? Theme.surface_1 : Theme.surface_7
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.name
        Accessible.checkable: true
        Accessible.checked: row.column !== null && row.column.visible === true
        // The title column reports itself as not changeable.
        enabled: !row.is_title
        Accessible.onToggleAction: row.request_toggle()
        Accessible.onPressAction: row.request_toggle()

        SelectionCheckbox {
            objectName: "check_box"
            x: 8 * row.s
            y: (row.height - height) / 2
            state_value: row.column !== null && row.column.visible === true ? 2 : 0
        }
        Text {
            objectName: "name"
            x: 34 * row.s
            width: Math.max(box.width - 42 * row.s, 0)
            height: row.height
            text: row.name
            textFormat: Text.PlainText
            font.pixelSize: 15 * row.s
            color: Theme.ink_6
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        MouseArea {
            id: box_touch
            anchors.fill: parent
            enabled: !row.is_title
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.send("toggle", row.index, 0)
        }
    }

    // The move buttons exist only where the move is possible; their slots
    // keep their width either way.
    ColumnMoveButton {
        id: up_button
        objectName: "move_up"
        x: row.width - 2 * Theme.px(28) - row.column_gap
        y: (row.height - height) / 2
        visible: row.can_move_up
        text: "↑"
        tooltip: qsTr("Subir ") + row.name
        onClicked: from_keyboard => row.move_from_button(true, from_keyboard)
    }

    ColumnMoveButton {
        id: down_button
        objectName: "move_down"
        x: row.width - Theme.px(28)
        y: (row.height - height) / 2
        visible: row.can_move_down
        text: "↓"
        tooltip: qsTr("Bajar ") + row.name
        onClicked: from_keyboard => row.move_from_button(false, from_keyboard)
    }
}
