import QtQuick
import Melvo

// The "Temas" section: following the desktop's light or dark appearance, the
// way to a custom theme and moving palettes in and out of theme files. The
// rows never change the theme themselves: each sends its action and the new
// mode comes back from the window.
Item {
    id: page

    property SettingsHost settings: null

    readonly property MainWindow window_state: settings ? settings.main_window : null
    readonly property string theme_mode: window_state ? window_state.theme_mode : ""
    readonly property bool classic_look: window_state ? window_state.classic_theme : false
    readonly property bool dark_appearance: window_state ? window_state.dark : false
    readonly property bool follows_system: theme_mode === "system" && !classic_look
    // Closed each time the section is shown anew.
    property bool editor_open: false

    function send(action_id: string) {
        if (settings)
            settings.settings_action(action_id)
    }

    implicitHeight: content.implicitHeight

    component BoxedRow: SettingsOptionRow {
        width: parent ? parent.width : 0
        height: Theme.px(63)
        card: true
        active: true
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(8)

        Text {
            width: parent.width
            text: qsTr("Temas")
            font.pixelSize: Theme.px(23)
            font.weight: Font.Bold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            width: parent.width
            text: qsTr("Elige un estilo visual o crea una variante personalizada. La distribución se configura en Apariencia.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The theme cards and, in the transparent mode, the background
        // pictures belong here; until they exist the slot stays empty.
        Item {
            objectName: "theme_cards_slot"
            width: parent.width
            height: 0
        }

        SettingsOptionRow {
            objectName: "follow_system_row"
            width: parent.width
            title: qsTr("Seguir la apariencia del sistema")
            description: qsTr("Usar Claro u Oscuro según el escritorio.")
            has_switch: true
            checked: page.follows_system
            active: true
            // Leaving the system mode keeps the variant the interface shows now.
            onActivated: page.send(!page.follows_system ? "theme-system"
                                                        : (page.dark_appearance ? "theme-dark" : "theme-light"))
        }

        SettingsGroupTitle {
            width: parent.width
            text: qsTr("Personalización")
        }

        BoxedRow {
            objectName: "create_theme_row"
            icon: "appearance"
            title: qsTr("Crear tema propio")
            description: qsTr("Personaliza los colores del tema actual.")
            action_text: qsTr("Crear tema")
            onActivated: page.editor_open = true
        }

        BoxedRow {
            objectName: "component_editor_row"
            icon: "settings"
            title: qsTr("Editor por componentes")
            description: qsTr("Barra lateral, biblioteca, reproductor, cola y controles.")
            action_text: page.editor_open ? qsTr("Cerrar editor") : qsTr("Abrir editor")
            onActivated: page.editor_open = !page.editor_open
        }

        // The component editor opens here; until it exists the slot stays empty.
        Item {
            objectName: "component_editor_slot"
            width: parent.width
            height: 0
        }

        BoxedRow {
            objectName: "theme_files_row"
            icon: "arrow-down"
            title: qsTr("Importar y exportar temas")
            description: qsTr("Comparte paletas guardadas.")
            action_text: qsTr("Exportar")
            secondary_action_text: qsTr("Importar")
            onActivated: page.send("export-theme")
            onSecondary_activated: page.send("import-theme")
        }
    }
}
