pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One song of the full-size queue view's page: a drag handle with the song's
// place in the whole queue, title, artist, duration and an actions button
// that opens the row's menu. The row never changes the queue or the view
// itself: it reads QueueState's page and raises signals that the view
// answers (the view holds the selection, the key focus and the move mode).
//
// The list sets `index` (the row of QueueState.rows whose record it shows:
// position, path, title, artist, duration, available) and `selected_path`,
// and connects the signals (the row takes the list's width itself):
//   row_clicked(index)      end the move mode, select the row, scroll it
//                           into view and give the view's keys the focus;
//   grip_pressed(path)      end the move mode, select that path without
//                           scrolling and give the view's keys the focus;
//   menu_requested(index)   select the row, scroll it into view and give the
//                           view's keys the focus (the menu then opens);
//   menu_closed()           give the view's keys the focus back, which the
//                           open menu held;
//   play_queue_position(position), move_song(path, target_path, after),
//   dequeue_song(path)      the view's calls of the same names.
Rectangle {
    id: queue_row

    required property int index
    // The row's record, read again at each page QueueState takes. Its
    // fields are read where they are shown: a property of the row's own for
    // each was one more binding in every row made.
    readonly property queueRowRecord record: QueueState.rows.record_at(index, QueueState.rows.revision)
    property string selected_path: ""

    signal row_clicked(int index)
    signal grip_pressed(string path)
    signal menu_requested(int index)
    signal menu_closed()
    signal play_queue_position(int position)
    signal move_song(string path, string target_path, bool after)
    signal dequeue_song(string path)

    // The pointer's y on the handle at the last left press.
    property real grip_press_y: 0
    // The part the last left press came down on: the part that takes its
    // release and its click.
    property string press_cell: "row"
    // The pointer rests on the face: its hover fill, the pointing hand, and
    // the working button made there.
    readonly property bool pointer_on_face: touch.containsMouse
                                            && cell_at(touch.mouseX, touch.mouseY) === "face"
    onPointer_on_faceChanged: {
        if (pointer_on_face)
            make_actions_button()
    }
    // The row's menu, made from its file at its first opening and kept:
    // a menu declared with every row brought the controls' templates into
    // the view's opening, and most rows never show it. Untyped for the same
    // reason.
    property var menu: null
    // The working actions button once made; never set from outside.
    property QueueActionButton actions_button: null

    // The part of the row under its one pointer area at a point, edges
    // included as an item's are: "grip" (the handle), "face" (the actions
    // button's face) or "row" (the rest).
    function cell_at(x: real, y: real): string {
        if (x <= Theme.px(30))
            return "grip"
        if (x >= actions_face.x && x <= actions_face.x + actions_face.width && y >= actions_face.y
                && y <= actions_face.y + actions_face.height)
            return "face"
        return "row"
    }

    // The face shows the button's hover and pressed fill while the pointer
    // rests on it or a press it took is held.
    function face_held(): bool {
        return pointer_on_face || touch.pressed && press_cell === "face"
    }

    // The release of a grip drag: whole rows travelled, halves away from
    // zero, bounded by the page.
    function drop_grip(pointer_y: real) {
        const travelled = (pointer_y - grip_press_y) / Theme.px(42)
        const target = index + Math.sign(travelled) * Math.round(Math.abs(travelled))
        if (target === index || target < 0 || target >= QueueState.rows.count)
            return
        move_song(record.path, QueueState.rows.path_at(target), target > index)
    }

    function make_actions_button() {
        if (actions_button !== null)
            return
        // Made from its file, as the button's own tooltip area is: a
        // component of the row's own would be one more object in every row.
        const made = Qt.createComponent("QueueActionButton.qml").createObject(queue_row, {
            objectName: "actions_pointer_button",
            x: Qt.binding(() => actions_face.x),
            y: Qt.binding(() => actions_face.y),
            label: face_label.text,
            tooltip: Qt.binding(() => actions_face.Accessible.name),
            lazy_tooltip: true
        }) as QueueActionButton
        // The button's own width binding wins over an initial value.
        made.width = Qt.binding(() => Theme.px(34))
        // Drawn once the face is gone; until then it already takes the
        // pointer over the face.
        made.opacity = Qt.binding(() => actions_face.visible ? 0 : 1)
        made.clicked.connect(queue_row.open_menu)
        actions_button = made
    }

    function make_menu() {
        const made = Qt.createComponent("QueueRowMenu.qml").createObject(queue_row, {
            objectName: "row_menu",
            row_gap: Qt.binding(() => Theme.px(2)),
            row_index: Qt.binding(() => queue_row.index),
            row_count: Qt.binding(() => QueueState.rows.count),
            available: Qt.binding(() => queue_row.record.available)
        })
        // Lined up with the list's right edge, 12 px inside it.
        made.x = Qt.binding(() => queue_row.width - made.width - Theme.px(12))
        made.chosen.connect(queue_row.choose)
        made.closed.connect(queue_row.menu_closed)
        menu = made
    }

    function open_menu() {
        menu_requested(index)
        if (menu === null)
            make_menu()
        // One menu per row: a second opening opens it afresh.
        menu.close()
        menu.open()
    }

    // Every entry closes the menu before it acts.
    function choose(entry: string) {
        const chosen_index = index
        const chosen_path = record.path
        menu.close()
        switch (entry) {
        case "play_now":
            play_queue_position(record.position)
            break
        case "play_next":
            QueueState.move_to_head(chosen_path)
            break
        case "details":
            QueueState.notice = record.title + " · " + record.artist + " · " + record.duration
            break
        case "reveal":
            QueueState.reveal_item(chosen_path)
            break
        case "move_up":
            move_song(chosen_path, QueueState.rows.path_at(chosen_index - 1), false)
            break
        case "move_down":
            move_song(chosen_path, QueueState.rows.path_at(chosen_index + 1), true)
            break
        case "remove":
            dequeue_song(chosen_path)
            break
        }
    }

    // The row's own binding, not the list's: the row's own bindings take
    // their values before its cells', so each cell is placed once, where a
    // width set from the list came after the cells had been placed at none.
    width: ListView.view !== null ? ListView.view.width : 0
    height: Theme.px(42)
    radius: Theme.px(5)
    // The selected row is the one showing the selected path; read here, where
    // it is shown, without a property of the row's own for it.
    color: selected_path === record.path ? Theme.surface_15 : index % 2 === 0 ? Theme.surface_16 : Theme.surface_2

    // The row's one pointer area: it finds the cell under the pointer from
    // its place, so the handle and the actions button's face need no area
    // of their own in every row made. The handle (its 30 px) takes the
    // left press and its release as a drag, the face its click and hover,
    // the rest of the row the click and the double click. It takes the left
    // button alone, a pointer area's own default.
    MouseArea {
        id: touch
        objectName: "row_touch"
        anchors.fill: parent
        hoverEnabled: true
        // The pointer's place is known from its hover, and a drag from
        // another row's handle brings none: a row the pointer crosses then
        // shows the handle's hand, as the handle column it drags along did.
        cursorShape: pressed && queue_row.press_cell === "grip" ? Qt.ClosedHandCursor
                   : !containsMouse || queue_row.cell_at(mouseX, mouseY) === "grip" ? Qt.OpenHandCursor
                   : queue_row.pointer_on_face ? Qt.PointingHandCursor
                   : Qt.ArrowCursor
        onPressed: (mouse) => {
            queue_row.press_cell = queue_row.cell_at(mouse.x, mouse.y)
            if (queue_row.press_cell !== "grip")
                return
            queue_row.grip_press_y = mouse.y
            queue_row.grip_pressed(queue_row.record.path)
        }
        onReleased: (mouse) => {
            if (queue_row.press_cell === "grip")
                queue_row.drop_grip(mouse.y)
        }
        onClicked: (mouse) => {
            if (queue_row.press_cell === "row")
                queue_row.row_clicked(queue_row.index)
            else if (queue_row.press_cell === "face"
                     && queue_row.cell_at(mouse.x, mouse.y) === "face")
                queue_row.open_menu()
        }
        // The second press of a quick pair on the face is its second click;
        // on the handle it was only a press. A greyed row's double click is
        // asked for too: the player refuses it and says why.
        onDoubleClicked: {
            if (queue_row.press_cell === "face")
                queue_row.open_menu()
            else if (queue_row.press_cell === "row")
                queue_row.play_queue_position(queue_row.record.position)
        }
    }

    // The row's texts name themselves to a screen reader by their text. A
    // text item is a static text there without a role of its own: setting
    // it was one more assignment, run as a binding, for each text of every
    // row made.
    //
    // The handle cell, 30 px wide: the grip and the place lie on the row
    // itself, one item fewer in every row made, and the row's pointer area
    // takes the handle's presses.
    Icon {
        y: (Theme.px(42) - Theme.px(12)) / 2
        width: Theme.px(12)
        height: Theme.px(12)
        name: "grip-vertical"
        color: Theme.muted_3
    }
    Text {
        objectName: "position_text"
        font.pixelSize: Theme.px(13)
        x: Theme.px(13)
        height: queue_row.height
        text: String(queue_row.record.position + 1)
        color: Theme.muted_3
        verticalAlignment: Text.AlignVCenter
        Accessible.name: text
    }

    // The cells lie one after another, each 8 px after the last: the
    // handle 30, title and artist, duration 64 and the actions button 34,
    // with 26 px to spare at the end. Title and artist share what the fixed
    // cells and gaps (194 px) leave, 3 : 2. Each cell reads the one before
    // it: properties of the row's own for these places were as many more
    // bindings in every row made.
    Text {
        id: title_text
        objectName: "title_text"
        font.pixelSize: Theme.px(13)
        x: Theme.px(30) + Theme.px(8)
        width: Math.max(0, queue_row.width - Theme.px(194)) * 3 / 5
        height: queue_row.height
        text: queue_row.record.title
        textFormat: Text.PlainText
        color: Theme.ink_7
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.name: text
    }
    Text {
        id: artist_text
        objectName: "artist_text"
        font.pixelSize: Theme.px(13)
        x: title_text.x + title_text.width + Theme.px(8)
        width: Math.max(0, queue_row.width - Theme.px(194)) * 2 / 5
        height: queue_row.height
        text: queue_row.record.artist
        textFormat: Text.PlainText
        color: Theme.muted_3
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.name: text
    }
    Text {
        id: duration_text
        objectName: "duration_text"
        font.pixelSize: Theme.px(13)
        x: artist_text.x + artist_text.width + Theme.px(8)
        width: Theme.px(64)
        height: queue_row.height
        text: queue_row.record.duration
        textFormat: Text.PlainText
        color: Theme.muted_3
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.name: text
    }

    // The actions button. At rest it is its face alone: the fill, the "⋯"
    // and the accessible button a screen reader presses, as a
    // QueueActionButton draws and names them. The working button, with the
    // hover and pressed fills, the pointing hand and the tooltip, is made
    // over the face when the pointer first comes onto it or presses it: the
    // view makes every row of its page at each opening, and the pointer
    // visits few of them. The face is a plain rectangle: a label and a
    // tooltip property of its own made it a type of its own, with one more
    // binding, in every row made. Its accessible name is the tooltip, and
    // its text the label, that the working button takes.
    Rectangle {
        id: actions_face
        objectName: "actions_button"
        x: duration_text.x + Theme.px(64) + Theme.px(8)
        // Centred on the row, so the "⋯" stands on the texts' line.
        y: (queue_row.height - height) / 2
        width: Theme.px(34)
        height: Theme.px(32)
        radius: Theme.px(7)
        // A pointer that reaches the face without moving over it (a touch,
        // a page turned under a resting pointer) finds the button's hover
        // and pressed fill here.
        color: queue_row.face_held() ? Theme.surface_1 : Theme.surface_7
        // It stays while it holds the pointer: the working button made
        // over it takes the pointer at the next move or frame, and a press
        // the face took ends on it.
        visible: queue_row.actions_button === null || queue_row.face_held()
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Acciones de ") + queue_row.record.title
        Accessible.onPressAction: queue_row.open_menu()

        Text {
            id: face_label
            objectName: "actions_face_label"
            anchors.horizontalCenter: parent.horizontalCenter
            height: parent.height
            text: "⋯"
            font.pixelSize: Math.round(Theme.px(15))
            font.weight: Font.DemiBold
            color: Theme.ink_6
            verticalAlignment: Text.AlignVCenter
            Accessible.name: text
        }
    }
}
