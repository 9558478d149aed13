pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The "Acerca de" section: a banner with the logo, name and version, then six
// information rows whose buttons only send their action. The page tells the
// window whether its banner can show the live level bars (wide enough and
// scrolled into view), so the level feed runs only while someone can see it.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property string app_version: window_state.app_version
    readonly property bool levels_active: window_state.about_levels_active

    // The scrolled view the page is shown in; without one, the window.
    property Flickable viewport: null
    readonly property real visible_top: {
        if (!viewport)
            return 0
        viewport.y
        return viewport.mapToItem(null, 0, 0).y
    }
    readonly property real visible_bottom: visible_top + (viewport ? viewport.height : Window.height)
    // Where the banner stands in the window; re-read as the view scrolls.
    readonly property real header_top: {
        if (viewport)
            viewport.contentY
        page.y
        page.height
        hero.y
        return hero.mapToItem(null, 0, 0).y
    }
    readonly property bool header_in_view: page.width >= Theme.px(595)
                                           && header_top + Theme.px(97) > visible_top
                                           && visible_bottom > header_top + Theme.px(43)

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    // Bindings settle while the page is being made; the window hears the flag
    // once when the page is complete and after that only on a real change.
    property bool reporting: false
    property bool last_reported: false

    function report_layout() {
        if (!reporting || !settings)
            return
        last_reported = header_in_view
        settings.set_about_levels_request(header_in_view)
    }

    implicitHeight: content.implicitHeight

    onHeader_in_viewChanged: {
        if (header_in_view !== last_reported)
            report_layout()
    }
    Component.onCompleted: {
        for (let up = parent; up; up = up.parent) {
            if (up instanceof Flickable) {
                viewport = up as Flickable
                break
            }
        }
        reporting = true
        report_layout()
    }

    component InfoRow: AboutInfoRow {
        width: parent ? parent.width : 0
    }

    readonly property color teal: Theme.dark_mode ? "#69D4DF" : "#008B9C"
    readonly property color magenta: Theme.dark_mode ? "#F089D4" : "#C938A8"
    readonly property color violet: Theme.dark_mode ? "#BEAFFF" : "#7356CF"

    Column {
        id: content
        width: page.width

        Text {
            width: parent.width
            height: Theme.px(34)
            text: qsTr("Acerca de")
            elide: Text.ElideRight
            font.pixelSize: Theme.px(25)
            font.weight: Font.Bold
            color: Theme.ink_8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            width: parent.width
            text: qsTr("Información de Melvo y recursos del proyecto.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: 1
            height: Theme.px(16)
        }

        AboutPageCard {
            id: hero
            objectName: "about_hero"
            width: parent.width
            version: page.app_version
            waveform_active: page.levels_active
        }

        Item {
            width: 1
            height: Theme.px(14)
        }

        Column {
            width: parent.width
            spacing: Theme.px(8)

            InfoRow {
                objectName: "about_developer_row"
                icon_name: "user"
                tint: page.teal
                title: qsTr("Desarrollado por")
                // The brand is a name, never translated.
                description: "Melvo Studio"
            }

            InfoRow {
                objectName: "about_player_row"
                icon_name: "music"
                tint: page.magenta
                title: "Melvo Music Player"
                description: qsTr("Construido con Qt, SQLite, ALSA, TagLib, libmpg123 y libsndfile.")
                action_label: qsTr("Escuchar Echo")
                onActivated: page.send(SettingsAction.PlayEcho)
            }

            InfoRow {
                objectName: "about_version_row"
                icon_name: "info"
                tint: page.violet
                title: qsTr("Versión")
                description: qsTr("Versión instalada")
                value: page.app_version
            }

            InfoRow {
                objectName: "about_credits_row"
                icon_name: "check-circle"
                tint: page.violet
                title: qsTr("Licencias y créditos")
                description: qsTr("Bibliotecas y colaboradores detrás de Melvo.")
                action_label: qsTr("Ver créditos")
                onActivated: page.send(SettingsAction.Credits)
            }

            InfoRow {
                objectName: "about_updates_row"
                icon_name: "refresh"
                tint: page.teal
                title: qsTr("Actualizaciones")
                description: qsTr("Buscar una versión más reciente.")
                action_label: qsTr("Buscar actualizaciones")
                primary_action: true
                onActivated: page.send(SettingsAction.Updates)
            }

            InfoRow {
                objectName: "about_privacy_row"
                icon_name: "shield"
                tint: page.magenta
                title: qsTr("Privacidad")
                description: qsTr("Melvo reproduce y organiza tu biblioteca local.")
                action_label: qsTr("Términos y privacidad")
                onActivated: page.send(SettingsAction.Legal)
            }
        }
    }
}
