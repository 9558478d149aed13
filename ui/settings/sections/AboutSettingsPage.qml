pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The "Acerca de" section: a banner with the logo, name and version, then six
// information rows whose buttons only send their action. The page tells the
// window whether its banner shows the live level bars, so the level feed runs
// only while someone can see it.
Item {
    id: page

    property SettingsHost settings: null

    readonly property MainWindow window_state: settings ? settings.main_window : null
    readonly property string app_version: window_state ? window_state.app_version : ""
    readonly property bool levels_active: window_state ? window_state.about_levels_active : false
    // The level bars exist only on a banner this wide; below it there is
    // nothing for the level feed to draw.
    readonly property bool logo_in_view: hero.wide

    function send(action_id: string) {
        if (settings)
            settings.settings_action(action_id)
    }

    // Bindings settle while the page is being made; the window hears the flag
    // once when the page is complete and after that only on a real change.
    property bool reporting: false
    property bool last_reported: false

    function report_layout() {
        if (!reporting || !settings)
            return
        last_reported = logo_in_view
        settings.set_about_levels_request(logo_in_view)
    }

    implicitHeight: content.implicitHeight

    onLogo_in_viewChanged: {
        if (logo_in_view !== last_reported)
            report_layout()
    }
    Component.onCompleted: {
        reporting = true
        report_layout()
    }

    // The small rounded label of the banner's version and of a row's value.
    component PillLabel: Rectangle {
        property alias text: pill_text.text
        width: Math.max(pill_text.implicitWidth + Theme.px(22), Theme.px(74))
        height: Theme.px(26)
        radius: height / 2
        color: Theme.surface_1
        border.width: 1
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.38)
        Text {
            id: pill_text
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(13)
            font.weight: Font.DemiBold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    component InfoRow: SettingsOptionRow {
        width: parent ? parent.width : 0
        height: Theme.px(60)
        card: true
        active: true
    }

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
            color: Theme.ink_7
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

        Rectangle {
            id: hero
            objectName: "about_hero"

            readonly property bool wide: width >= Theme.px(595)

            width: parent.width
            height: Theme.px(135)
            radius: Theme.px(14)
            color: Theme.surface_2
            border.width: 1
            border.color: Theme.surface_12
            clip: true

            Item {
                id: waveform
                objectName: "about_waveform"
                readonly property real band_width: Math.min(hero.width - Theme.px(400), Theme.px(411))
                readonly property var rest_heights: [7, 12, 17, 25, 19, 33, 46, 54, 40, 30,
                                                     22, 30, 18, 13, 25, 33, 23, 15, 10, 6]
                readonly property var live: VisualisationState.live_level_values
                visible: hero.wide
                x: hero.width - band_width
                width: band_width
                height: hero.height

                Rectangle {
                    anchors.fill: parent
                    radius: hero.radius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 0.45; color: "#60B8B6F4" }
                        GradientStop { position: 1; color: "#9496E7F0" }
                    }
                }

                Repeater {
                    model: hero.wide ? waveform.rest_heights.length : 0
                    Rectangle {
                        required property int index
                        readonly property real kx: waveform.width / 411
                        readonly property real ky: waveform.height / 135
                        // While the window feeds live levels, the bars follow them
                        // instead of their resting shape.
                        readonly property real level: page.levels_active && waveform.live
                                                      && waveform.live.length > index
                                                      ? Math.max(4, Math.min(1, Number(waveform.live[index]) || 0) * 110)
                                                      : waveform.rest_heights[index]
                        x: (226 + 8 * index) * kx
                        width: 4 * kx
                        radius: 2 * kx
                        height: level * ky
                        y: 70 * ky - height / 2
                        color: "#D9FFFFFF"
                    }
                }
            }

            Image {
                x: Theme.px(23)
                y: Theme.px(20)
                width: Theme.px(90)
                height: Theme.px(90)
                source: "image://melvo-icon/brand/256x256"
                sourceSize.width: 256
                sourceSize.height: 256
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
            }

            Row {
                x: Theme.px(128)
                y: Theme.px(18)
                width: hero.width - Theme.px(144)
                height: Theme.px(47)
                spacing: Theme.px(16)

                Text {
                    width: Theme.px(122)
                    height: parent.height
                    text: "Melvo"
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.px(39)
                    font.weight: 750
                    color: Theme.dark_mode ? Theme.ink_7 : "#202344"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Melvo"
                }

                Item {
                    width: version_pill.width
                    height: parent.height
                    PillLabel {
                        id: version_pill
                        objectName: "about_version_badge"
                        y: (parent.height - height) / 2
                        text: "v" + page.app_version
                    }
                }
            }

            Text {
                x: Theme.px(129)
                y: Theme.px(67)
                width: hero.width - Theme.px(145)
                text: qsTr("Tu música. Tu espacio. Sin complicaciones.")
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.px(16)
                color: Theme.ink_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                x: Theme.px(129)
                y: Theme.px(96)
                width: hero.width - Theme.px(145)
                // The brand is a name, never translated.
                text: qsTr("Desarrollado por:") + " Melvo Studio"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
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
                icon: "user"
                title: qsTr("Desarrollado por")
                description: "Melvo Studio"
                active: false
            }

            InfoRow {
                objectName: "about_player_row"
                icon: "music"
                title: "Melvo Music Player"
                description: qsTr("Construido con Qt, SQLite, ALSA, TagLib, libmpg123 y libsndfile.")
                action_text: qsTr("Escuchar Echo")
                onActivated: page.send("play-echo")
            }

            InfoRow {
                objectName: "about_version_row"
                icon: "info"
                title: qsTr("Versión")
                description: qsTr("Versión instalada")
                active: false
                // An empty version shows no value at all.
                action_text: page.app_version
            }

            InfoRow {
                objectName: "about_credits_row"
                icon: "check-circle"
                title: qsTr("Licencias y créditos")
                description: qsTr("Bibliotecas y colaboradores detrás de Melvo.")
                action_text: qsTr("Ver créditos")
                onActivated: page.send("credits")
            }

            InfoRow {
                objectName: "about_updates_row"
                icon: "refresh"
                title: qsTr("Actualizaciones")
                description: qsTr("Buscar una versión más reciente.")
                action_text: qsTr("Buscar actualizaciones")
                onActivated: page.send("updates")
            }

            InfoRow {
                objectName: "about_privacy_row"
                icon: "shield"
                title: qsTr("Privacidad")
                description: qsTr("Melvo reproduce y organiza tu biblioteca local.")
                action_text: qsTr("Términos y privacidad")
                onActivated: page.send("legal")
            }
        }
    }
}
