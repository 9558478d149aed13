import QtQuick
import Melvo

// The "General" section: language, start-up, resume and window options, and a
// button that checks for updates now. It holds no preference: every switch
// sends its action and the new value comes back from the window.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property var languages: window_state.language_choices
    readonly property int language_index: window_state.language_index
    readonly property bool autostart: window_state.start_with_system
    readonly property bool autostart_busy: window_state.autostart_busy
    readonly property bool startup_sound: window_state.startup_sound
    readonly property bool remember_track: window_state.remember_track
    readonly property bool remember_window: window_state.remember_window
    readonly property bool prefer_primary_monitor: window_state.prefer_primary_monitor

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: page.width

        Text {
            objectName: "general_heading"
            width: parent.width
            height: Theme.px(34)
            text: qsTr("Configuración básica del reproductor")
            font.pixelSize: Theme.px(15)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            objectName: "general_divider"
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        SettingsOptionRow {
            objectName: "language_row"
            width: parent.width
            height: Theme.px(72)
            title: qsTr("Idioma")
            options: page.languages
            selected_index: page.language_index
            onOption_selected: (index) => {
                if (page.settings)
                    page.settings.select_language(index)
            }
        }

        SettingsOptionRow {
            objectName: "autostart_row"
            width: parent.width
            title: qsTr("Iniciar con el sistema")
            description: qsTr("Abrir Melvo al iniciar sesión en el equipo.")
            has_switch: true
            checked: page.autostart
            active: !page.autostart_busy
            onActivated: page.send(SettingsAction.Autostart)
        }

        SettingsOptionRow {
            objectName: "startup_sound_row"
            width: parent.width
            title: qsTr("Sonido al iniciar")
            description: qsTr("Reproducir Echo cada vez que se inicia Melvo.")
            has_switch: true
            checked: page.startup_sound
            active: true
            onActivated: page.send(SettingsAction.StartupSound)
        }

        SettingsOptionRow {
            objectName: "remember_track_row"
            width: parent.width
            title: qsTr("Continuar reproducción")
            description: qsTr("Restaurar en pausa la última canción y su posición al abrir.")
            has_switch: true
            checked: page.remember_track
            active: true
            onActivated: page.send(SettingsAction.RememberTrack)
        }

        SettingsOptionRow {
            objectName: "window_row"
            width: parent.width
            height: Theme.px(72)
            title: qsTr("Comportamiento de la ventana")
            options: [qsTr("Recordar tamaño y posición"), qsTr("Usar tamaño inicial")]
            selected_index: page.remember_window ? 0 : 1
            // The window flips the preference, so only a different choice asks.
            onOption_selected: (index) => {
                if ((index === 0) !== page.remember_window)
                    page.send(SettingsAction.RememberWindow)
            }
        }

        SettingsOptionRow {
            objectName: "primary_monitor_row"
            width: parent.width
            title: qsTr("Preferir el monitor principal")
            description: qsTr("Al abrir o restaurar Melvo, cuando el sistema permite elegir el monitor.")
            has_switch: true
            checked: page.prefer_primary_monitor
            active: true
            onActivated: page.send(SettingsAction.PreferPrimaryMonitor)
        }

        SettingsOptionRow {
            objectName: "updates_row"
            width: parent.width
            title: qsTr("Actualizaciones")
            description: qsTr("Buscar actualizaciones automáticamente.")
            has_switch: true
            checked: UpdateState.auto_updates_on
            active: UpdateState.appimage_package
            onActivated: page.send(SettingsAction.UpdatesAuto)
        }

        Item {
            width: 1
            height: Theme.px(16)
        }

        SettingsRowActionButton {
            objectName: "update_button"
            // Never narrower than its icon and whole label.
            width: Math.max(Theme.px(213), natural_width)
            height: Theme.px(38)
            text: qsTr("Buscar actualizaciones")
            icon: "refresh"
            onClicked: page.send(SettingsAction.Updates)
        }
    }
}
