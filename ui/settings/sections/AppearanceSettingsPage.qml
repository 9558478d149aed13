pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The "Apariencia" section: interface size (slider with its scale, or the
// exact number typed in its box), the interface font with a sample, the mini
// player and how the player shows progress and live audio. It holds no
// preference: each choice is sent on and the value shown comes back from the
// window or the player's display state.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property var fonts: window_state.font_choices
    readonly property int font_index: window_state.font_index
    readonly property int interface_size: window_state.interface_size
    readonly property var scale_marks: [80, 90, 100, 110, 120, 130, 140, 150]

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    // An index outside the list sends nothing; the window changes the index.
    function choose_font(index: int) {
        if (!settings || !fonts || index < 0 || index >= fonts.length)
            return
        const family = fonts[index]
        settings.select_font_family(family === undefined || family === null ? "" : String(family))
    }

    // Sizes are positive, so Math.round rounds their halves away from zero.
    function commit_size(percent: real) {
        if (settings)
            settings.set_interface_size(Math.round(Math.min(Math.max(percent, 80), 150)))
        show_size_in_force()
    }

    // The released slider snaps to the 5 % steps of its scale.
    function commit_slider(value: real) {
        commit_size(Math.round(value / 5) * 5)
    }

    // A typed size is read as a number of the user's locale; anything else
    // (letters, an empty box, a per cent sign) sends nothing.
    function commit_typed_size() {
        const typed = size_field.text.trim()
        const locale = Qt.locale()
        // Digits with at most one decimal separator of the locale: a point
        // where the separator is a comma ("1117.500" in Spanish) is no
        // number, nor is a group separator ("1,200" in English).
        const parts = typed.split(locale.decimalPoint)
        const number_form = parts.length <= 2 && parts.every(part => /^[0-9]*$/.test(part)) && /[0-9]/.test(typed)
        let number = NaN
        if (number_form) {
            try {
                number = Number.fromLocaleString(locale, typed)
            } catch (error) {
                number = NaN
            }
        }
        if (isFinite(number))
            commit_size(number)
        else
            show_size_in_force()
    }

    function show_size_in_force() {
        size_field.text = String(page.interface_size)
    }

    implicitHeight: content.implicitHeight

    // A press anywhere else on the page ends the typing in the size box,
    // which then commits its value as Enter does: the page's other controls
    // take no keyboard focus that would end it. The press itself goes on to
    // whatever lies under it.
    MouseArea {
        width: content.width
        height: content.height
        z: 1
        onPressed: (mouse) => {
            mouse.accepted = false
            if (!size_field.activeFocus || value_box.contains(mapToItem(value_box, mouse.x, mouse.y)))
                return
            page.window_state.return_focus()
            size_field.focus = false
        }
    }

    Connections {
        target: page
        function onInterface_sizeChanged() {
            size_slider.value = page.interface_size
            page.show_size_in_force()
        }
    }

    component Separator: Rectangle {
        objectName: "appearance_separator"
        width: parent ? parent.width : 0
        height: 1
        color: Theme.surface_5
    }

    component Note: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component StripPair: Item {
        id: pair
        property string first_label: ""
        property string second_label: ""
        property bool first_selected: true
        property real corner_radius: Theme.px(6)
        signal first_clicked()
        signal second_clicked()
        readonly property real strip_width: (width - Theme.px(12)) / 2
        width: parent ? parent.width : 0
        OptionStrip {
            objectName: "first_strip"
            width: pair.strip_width
            height: pair.height
            show_radio: true
            corner_radius: pair.corner_radius
            label: pair.first_label
            selected: pair.first_selected
            onClicked: pair.first_clicked()
        }
        OptionStrip {
            objectName: "second_strip"
            x: pair.strip_width + Theme.px(12)
            width: pair.strip_width
            height: pair.height
            show_radio: true
            corner_radius: pair.corner_radius
            label: pair.second_label
            selected: !pair.first_selected
            onClicked: pair.second_clicked()
        }
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(11)

        Text {
            width: parent.width
            text: qsTr("Ajusta la presentación de Melvo sin alterar los colores de tus temas.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(15)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Separator {}

        AppearanceSectionHeading {
            width: parent.width
            title: qsTr("Tamaño de la interfaz")
        }

        Text {
            width: parent.width
            text: qsTr("Escala simultáneamente los textos, los iconos y los controles.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(15)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            id: size_row
            objectName: "interface_size_row"
            width: parent.width
            height: Math.max(Theme.px(44), slider_column.height)

            Column {
                id: slider_column
                width: Math.max(size_row.width - value_box.width - Theme.px(24), 0)
                spacing: 8

                WaveSlider {
                    id: size_slider
                    objectName: "interface_size_slider"
                    width: Math.max(slider_column.width, Theme.px(32))
                    minimum: 80
                    maximum: 150
                    step: 5
                    value: page.interface_size
                    label: qsTr("Tamaño de la interfaz")
                    onChanged: (v) => size_field.text = String(Math.round(v))
                    onReleased: (v) => page.commit_slider(v)
                }

                Row {
                    id: scale_row
                    objectName: "interface_size_scale"
                    width: slider_column.width
                    spacing: 8

                    Repeater {
                        model: page.scale_marks

                        InterfaceSizePresetItem {
                            required property int modelData
                            required index
                            value: modelData
                            width: (scale_row.width - 7 * scale_row.spacing) / 8
                        }
                    }
                }
            }

            Rectangle {
                id: value_box
                objectName: "interface_size_box"
                x: size_row.width - width
                width: Theme.px(120)
                height: size_row.height
                radius: Theme.px(8)
                color: Theme.surface_7
                border.width: 1
                border.color: Theme.surface_5

                TextInput {
                    id: size_field
                    objectName: "interface_size_field"
                    x: Theme.px(10)
                    width: Theme.px(75)
                    height: Theme.px(44)
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: TextInput.AlignRight
                    verticalAlignment: TextInput.AlignVCenter
                    // The size in force from the start, not an empty box.
                    text: String(page.interface_size)
                    font.pixelSize: Theme.px(17)
                    color: Theme.ink_8
                    selectByMouse: true
                    selectionColor: palette.highlight
                    selectedTextColor: palette.highlightedText
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("Porcentaje de tamaño de interfaz")
                    onAccepted: page.commit_typed_size()
                    onActiveFocusChanged: {
                        if (activeFocus)
                            selectAll()
                        else
                            page.commit_typed_size()
                    }
                }

                Text {
                    objectName: "interface_size_percent_sign"
                    x: size_field.x + size_field.width + Theme.px(4)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%"
                    font.pixelSize: Theme.px(17)
                    color: Theme.ink_8
                }
            }
        }

        Note {
            text: qsTr("Mínimo 80 % · Máximo 150 % · Puedes escribir el valor exacto.")
        }

        // Where the window's screen cannot hold the chosen size, the size
        // in effect is the largest it holds; the chosen one stays set.
        Note {
            objectName: "interface_size_screen_limit"
            visible: Theme.screen_limited
            text: LabelTranslator.count_text(Theme.screen_limit_percent, "Esta pantalla admite como máximo un {} %",
                                             "Esta pantalla admite como máximo un {} %")
        }

        Separator {}

        Item {
            id: typography_row
            width: parent.width
            height: Math.max(Theme.px(40), typography_text.implicitHeight, font_chooser.height)

            Column {
                id: typography_text
                width: Math.max(typography_row.width - font_chooser.width - Theme.px(12), 0)
                spacing: 8

                AppearanceSectionHeading {
                    width: parent.width
                    title: qsTr("Tipografía")
                    icon: "appearance"
                }

                Note {
                    text: qsTr("Fuente predeterminada: la del sistema. También puedes elegir una fuente instalada.")
                }
            }

            SettingsDropdown {
                id: font_chooser
                objectName: "font_chooser"
                x: typography_row.width - width
                width: Math.min(0.38 * page.width, Theme.px(270))
                options: page.fonts
                current_index: page.font_index
                label: qsTr("Fuente predeterminada")
                onOption_selected: (index) => page.choose_font(index)
            }
        }

        Rectangle {
            objectName: "font_sample"
            width: parent.width
            height: Theme.px(55)
            radius: Theme.px(8)
            color: Theme.surface_7
            border.width: 1
            border.color: Theme.surface_5
            Text {
                objectName: "font_sample_text"
                x: Theme.px(17)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 2 * Theme.px(17))
                elide: Text.ElideRight
                text: qsTr("Mi música   ·   Canciones   ·   Álbumes   ·   Artistas")
                font.pixelSize: Theme.px(15)
                font.weight: Font.DemiBold
                color: Theme.ink_4
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Separator {}

        AppearanceSectionHeading {
            width: parent.width
            title: qsTr("Mini reproductor")
            icon: "focus"
        }

        SettingsOptionRow {
            objectName: "compact_player_row"
            width: parent.width
            title: qsTr("Minirreproductor")
            description: qsTr("Abrir los controles de reproducción en una ventana compacta.")
            action_text: qsTr("Abrir")
            active: true
            onActivated: page.send(SettingsAction.OpenCompactPlayer)
        }

        AppearanceSectionHeading {
            width: parent.width
            title: qsTr("Visualización del reproductor")
        }

        Note {
            text: qsTr("Elige cómo se muestra el avance de cada canción.")
        }

        StripPair {
            objectName: "progress_style_strips"
            height: Theme.px(42)
            first_label: qsTr("Mini onda (predeterminada)")
            second_label: qsTr("Barra clásica con pelotita")
            first_selected: VisualisationState.waveform
            onFirst_clicked: page.send(SettingsAction.WaveformOn)
            onSecond_clicked: page.send(SettingsAction.WaveformOff)
        }

        SettingsOptionRow {
            objectName: "live_levels_row"
            width: parent.width
            height: Theme.px(52)
            // The bar-shape heading right below it opens the next group.
            show_divider: false
            title: qsTr("Mostrar sonido en vivo")
            description: qsTr("Barras animadas a partir del audio de la canción.")
            has_switch: true
            checked: VisualisationState.live_levels
            active: true
            onActivated: page.send(SettingsAction.LiveLevels)
        }

        Text {
            objectName: "bar_shape_heading"
            width: parent.width
            text: qsTr("Forma de las barras de Sonido en vivo")
            font.pixelSize: Theme.px(15)
            font.weight: Font.Bold
            color: Theme.ink_8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        StripPair {
            objectName: "bar_shape_strips"
            height: Theme.px(38)
            corner_radius: Theme.px(14)
            first_label: qsTr("Redondeadas")
            second_label: qsTr("Rectas")
            first_selected: VisualisationState.rounded_live_levels
            onFirst_clicked: page.send(SettingsAction.LiveLevelsRounded)
            onSecond_clicked: page.send(SettingsAction.LiveLevelsSquare)
        }
    }
}
