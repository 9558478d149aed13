pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The "Apariencia" section: interface size, the interface font with a sample,
// the mini player and how the player shows progress and live audio. It holds
// no preference: each choice is sent on and the value shown comes back from
// the window or the player's display state.
Item {
    id: page

    property SettingsHost settings: null

    readonly property MainWindow window_state: settings ? settings.main_window : null
    readonly property var fonts: window_state ? window_state.font_choices : []
    readonly property int font_index: window_state ? window_state.font_index : 0
    readonly property int interface_size: window_state ? window_state.interface_size : 0
    readonly property var sizes: [80, 85, 90, 95, 100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150]

    function send(action_id: string) {
        if (settings)
            settings.settings_action(action_id)
    }

    // An index outside the list sends nothing; the window changes the index.
    function choose_font(index: int) {
        if (!settings || !fonts || index < 0 || index >= fonts.length)
            return
        const family = fonts[index]
        settings.select_font_family(family === undefined || family === null ? "" : String(family))
    }

    implicitHeight: content.implicitHeight

    component Heading: Row {
        property string icon_name: ""
        property string heading_text: ""
        width: parent ? parent.width : 0
        height: Theme.px(34)
        spacing: Theme.px(8)
        Icon {
            visible: parent.icon_name !== ""
            width: Theme.px(20)
            height: Theme.px(20)
            anchors.verticalCenter: parent.verticalCenter
            name: parent.icon_name
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.heading_text
            font.pixelSize: Theme.px(17)
            font.weight: Font.Bold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    component Note: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component Divider: Item {
        width: parent ? parent.width : 0
        height: Theme.px(25)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: Theme.surface_12
        }
    }

    component ChipPair: Row {
        id: pair
        property string first_label: ""
        property string second_label: ""
        property bool first_selected: true
        property real chip_height: Theme.px(42)
        property real chip_radius: Theme.px(6)
        signal first_clicked()
        signal second_clicked()
        width: parent ? parent.width : 0
        height: chip_height
        spacing: Theme.px(10)
        OptionStrip {
            objectName: "first_chip"
            width: (pair.width - pair.spacing) / 2
            height: pair.chip_height
            radius: pair.chip_radius
            label: pair.first_label
            selected: pair.first_selected
            onClicked: pair.first_clicked()
        }
        OptionStrip {
            objectName: "second_chip"
            width: (pair.width - pair.spacing) / 2
            height: pair.chip_height
            radius: pair.chip_radius
            label: pair.second_label
            selected: !pair.first_selected
            onClicked: pair.second_clicked()
        }
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(6)

        Text {
            width: parent.width
            text: qsTr("Ajusta la presentación de Melvo sin alterar los colores de tus temas.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(15)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Divider {}

        SettingsOptionRow {
            objectName: "interface_size_row"
            width: parent.width
            height: Theme.px(72)
            title: qsTr("Tamaño de la interfaz")
            description: qsTr("Escala simultáneamente los textos, los iconos y los controles.")
            options: page.sizes.map((percent) => percent + " %")
            selected_index: Math.max(0, page.sizes.indexOf(page.interface_size))
            onOption_selected: (index) => {
                if (page.settings && index >= 0 && index < page.sizes.length
                        && page.sizes[index] !== page.interface_size)
                    page.settings.set_interface_size(page.sizes[index])
            }
        }

        Divider {}

        Heading {
            icon_name: "appearance"
            heading_text: qsTr("Tipografía")
        }

        SettingsOptionRow {
            objectName: "font_row"
            width: parent.width
            height: Theme.px(64)
            title: qsTr("Fuente predeterminada")
            description: qsTr("Fuente predeterminada: la del sistema. También puedes elegir una fuente instalada.")
            options: page.fonts
            selected_index: page.font_index
            onOption_selected: (index) => page.choose_font(index)
        }

        Rectangle {
            objectName: "font_sample"
            width: parent.width
            height: Theme.px(55)
            radius: Theme.px(8)
            color: Theme.surface_6
            border.width: 1
            border.color: Theme.surface_12
            Text {
                x: Theme.px(17)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 2 * Theme.px(17))
                elide: Text.ElideRight
                text: qsTr("Mi música   ·   Canciones   ·   Álbumes   ·   Artistas")
                font.pixelSize: Theme.px(15)
                font.weight: Font.DemiBold
                color: Theme.ink_2
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Divider {}

        Heading {
            icon_name: "focus"
            heading_text: qsTr("Mini reproductor")
        }

        SettingsOptionRow {
            objectName: "compact_player_row"
            width: parent.width
            title: qsTr("Minirreproductor")
            description: qsTr("Abrir los controles de reproducción en una ventana compacta.")
            action_text: qsTr("Abrir")
            active: true
            onActivated: page.send("open-compact-player")
        }

        Divider {}

        Heading {
            heading_text: qsTr("Visualización del reproductor")
        }

        Note {
            text: qsTr("Elige cómo se muestra el avance de cada canción.")
        }

        ChipPair {
            objectName: "progress_style_chips"
            first_label: qsTr("Mini onda (predeterminada)")
            second_label: qsTr("Barra clásica con pelotita")
            first_selected: VisualisationState.waveform
            onFirst_clicked: page.send("waveform-on")
            onSecond_clicked: page.send("waveform-off")
        }

        SettingsOptionRow {
            objectName: "live_levels_row"
            width: parent.width
            height: Theme.px(52)
            title: qsTr("Mostrar sonido en vivo")
            description: qsTr("Barras animadas a partir del audio de la canción.")
            has_switch: true
            checked: VisualisationState.live_levels
            active: true
            onActivated: page.send("live-levels")
        }

        Text {
            width: parent.width
            height: Theme.px(30)
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Forma de las barras de Sonido en vivo")
            font.pixelSize: Theme.px(15)
            font.weight: Font.Bold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ChipPair {
            objectName: "bar_shape_chips"
            chip_height: Theme.px(38)
            chip_radius: Theme.px(14)
            first_label: qsTr("Redondeadas")
            second_label: qsTr("Rectas")
            first_selected: VisualisationState.rounded_live_levels
            onFirst_clicked: page.send("live-levels-rounded")
            onSecond_clicked: page.send("live-levels-square")
        }
    }
}
