import QtQuick
import Melvo

// The "Columnas" button at the right end of the song list: opens the
// visible-columns dialog below itself by click, Return or Space (once per
// press). Each opening replaces the dialog it opened before with a fresh one
// built from the current column set; the dialog goes when it is closed, when
// the button is hidden and when the button itself goes.
ActionButton {
    id: button

    // The content host the dialog reads its column set and height from.
    property MainContentHost host: null
    // The dialog open now, null while none is. Untyped: naming its type
    // would load the controls' templates with the song list.
    property var open_dialog: null

    signal activated()

    readonly property real s: Theme.scale
    readonly property string text: qsTr("Columnas")

    function open_columns() {
        close_columns()
        // Made from its file by name: the dialog's types are read on its
        // first opening, not with every song list.
        const opened = Qt.createComponent("../columns_dialog/ColumnsDialog.qml").createObject(button)
        opened.host = Qt.binding(() => button.host)
        // A closed panel is done with; the next opening builds a new one.
        opened.closed.connect(() => opened.destroy())
        open_dialog = opened
        opened.open()
    }

    function close_columns() {
        const old = open_dialog
        open_dialog = null
        if (old)
            old.close()
    }

    onActivated: open_columns()
    onVisibleChanged: {
        if (!visible)
            close_columns()
    }
    Component.onDestruction: close_columns()

    keyboard_focusable: true
    radius: 9 * s
    rest_fill: Theme.surface_7
    tooltip: text
    onTriggered: button.activated()

    Row {
        anchors.centerIn: parent
        spacing: button.text !== "" ? 6 * button.s : 0
        Text {
            height: button.height
            text: button.text
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13 * button.s
            font.weight: Font.DemiBold
            color: Theme.tint_5
        }
        Icon {
            y: (button.height - height) / 2
            width: 16 * button.s
            height: 16 * button.s
            name: "more-vertical"
            color: Theme.tint_5
        }
    }
}
