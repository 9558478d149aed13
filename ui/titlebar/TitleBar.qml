import QtQuick
import Melvo

// The window's title bar: search fields, theme and focus toggles and the
// window controls. This is its interface towards the main window with a
// plain body; the full bar replaces the body.
Rectangle {
    id: bar

    property bool settings_mode: false
    property bool support_mode: false
    property string library_search_text: ""
    property string settings_search_text: ""
    property string shortcut_search: ""
    property bool focus_mode_active: false
    property bool dark: false
    property bool window_maximized: false
    // The active search field (library or settings) holds the keyboard focus.
    readonly property bool search_focused: !support_mode
        && (settings_mode ? settings_field.activeFocus : library_field.activeFocus)

    signal library_search_edited(string text)
    signal settings_search_edited(string text)
    signal step_into_list(int step)
    signal go_to_list()
    signal accept_settings_search()
    signal play_from_search()
    signal mini_player_clicked()
    signal close_clicked()
    signal minimize_clicked()
    signal focus_mode_clicked()
    signal theme_toggle_clicked()
    signal dark_toggled(bool value)
    signal maximize_toggled(bool value)

    // Focuses the active search field with its whole text selected.
    function focus_search_field() {
        const field = settings_mode ? settings_field : library_field
        field.forceActiveFocus()
        field.selectAll()
    }

    // Empties the library search and reports the edit.
    function clear_search() {
        if (library_search_text === "")
            return
        library_search_edited("")
    }

    color: "transparent"

    TextInput {
        id: library_field
        objectName: "library_search_field"
        visible: !bar.settings_mode
        x: 232
        y: 20
        width: 300
        height: 30
        text: bar.library_search_text
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Buscar música")
        onTextEdited: bar.library_search_edited(text)
    }

    TextInput {
        id: settings_field
        objectName: "settings_search_field"
        visible: bar.settings_mode
        x: 232
        y: 20
        width: 300
        height: 30
        text: bar.settings_search_text
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Buscar ajustes")
        onTextEdited: bar.settings_search_edited(text)
        onAccepted: bar.accept_settings_search()
    }

    // The window-close control.
    Rectangle {
        id: close_control
        objectName: "close_control"
        readonly property real s: bar.height / 76
        x: bar.width - 39 * s - 8 * s
        y: 7 * s
        width: 39 * s
        height: 36 * s
        radius: 7 * s
        color: close_area.containsMouse ? "#EF5565" : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Cerrar ventana")
        Accessible.onPressAction: bar.close_clicked()

        Text {
            anchors.centerIn: parent
            text: "×"
        }

        MouseArea {
            id: close_area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: bar.close_clicked()
        }
    }
}
