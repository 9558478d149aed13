pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The "Notificaciones" section: the master switch, the three notice styles,
// a card for cover, opacity, duration and mode, and a card for the screen
// position. The six notice options are shared with the window: a change is
// written onto it first and then reported as a whole record, so the record
// always carries the new value with the unchanged others.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property bool notifications_enabled: window_state.notify_track_changes
    readonly property string controls_visibility: window_state.notify_controls
    readonly property int duration_seconds: window_state.notify_duration
    readonly property real notice_opacity: window_state.notify_opacity
    readonly property string notice_position: window_state.notify_position
    readonly property bool show_cover: window_state.notify_show_cover
    readonly property string notice_mode: window_state.notify_origin
    readonly property bool native_notices: window_state.notice_backend_native
    readonly property string preview_title: window_state.now_playing_title
    readonly property string preview_artist: window_state.now_playing_artist
    readonly property var preview_cover: window_state.cover_image
    readonly property bool preview_has_cover: window_state.has_cover

    readonly property bool two_columns: width >= Theme.px(680)
    readonly property real card_width: two_columns ? (width - Theme.px(14)) / 2 : width

    function publish_notification_settings() {
        if (settings)
            settings.save_notification_settings(controls_visibility, duration_seconds, notice_opacity,
                                                notice_position, show_cover, notice_mode)
    }

    function choose_duration(seconds: int) {
        window_state.notify_duration = seconds
        publish_notification_settings()
    }

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    // Text that is no number (an empty field included) keeps the stored duration;
    // a number is rounded half away from zero and kept within 2..30 seconds.
    function apply_duration_text() {
        const typed = duration_input.text.trim()
        const number = typed === "" ? NaN : Number(typed)
        if (!isNaN(number)) {
            const rounded = number < 0 ? -Math.round(-number) : Math.round(number)
            const seconds = Math.min(Math.max(rounded, 2), 30)
            if (Math.abs(seconds - duration_seconds) >= 1e-6)
                choose_duration(seconds)
        }
        duration_input.text = String(duration_seconds)
    }

    // The half rounds away from zero: 0.625 shows 63.
    function percent_text(opacity: real): string {
        return Math.round(opacity * 100) + " %"
    }

    function position_summary(position: string): string {
        switch (position) {
        case "top-left": return qsTr("Arriba a la izquierda")
        case "top-center": return qsTr("Arriba al centro")
        case "top-right": return qsTr("Arriba a la derecha")
        case "bottom-left": return qsTr("Abajo a la izquierda")
        case "bottom-center": return qsTr("Abajo al centro")
        default: return qsTr("Abajo a la derecha")
        }
    }

    implicitHeight: content.implicitHeight

    // A row of chips sharing its width equally, 8 px in from each end.
    component ChoiceRow: Item {
        property int count: 1
        readonly property real chip_width: Math.max((width - 16 - Theme.px(6) * (count - 1)) / count, 0)
        width: parent ? parent.width : 0
        height: Theme.px(26) + 16
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(12)

        Item {
            objectName: "notifications_header"
            width: parent.width
            height: Math.max(description.implicitHeight, enable_label.implicitHeight, enable_switch.height) + 16

            Text {
                id: description
                objectName: "notifications_description"
                x: 16
                y: 8
                width: parent.width - x - enable_label.width - enable_switch.width - 2 * Theme.px(16) - 8
                text: qsTr("Configura el aspecto y comportamiento de los avisos, sin afectar al reproductor.")
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
            }

            Text {
                id: enable_label
                objectName: "enable_label"
                x: enable_switch.x - Theme.px(16) - width
                anchors.verticalCenter: enable_switch.verticalCenter
                text: qsTr("Activar notificaciones")
                font.pixelSize: Theme.px(13)
                color: Theme.ink_4
            }

            SettingsOptionSwitch {
                id: enable_switch
                objectName: "enable_switch"
                x: parent.width - width - 8
                y: 8
                active: true
                checked: page.notifications_enabled
                label: enable_label.text
                onToggled: {
                    if (page.settings)
                        page.settings.toggle_track_notices()
                }
            }
        }

        Rectangle {
            objectName: "page_divider"
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        Text {
            width: parent.width
            text: qsTr("Estilo de notificación")
            font.pixelSize: Theme.px(17)
            font.weight: Font.Bold
            color: Theme.ink_8
        }

        Item {
            id: style_row
            objectName: "style_cards"
            width: parent.width
            height: Theme.px(181) + 16

            Repeater {
                model: [
                    { value: "hidden", title: qsTr("Solo información"), description: qsTr("Carátula · título · artista") },
                    { value: "hover", title: qsTr("Controles al pasar"),
                      description: qsTr("Carátula · título · artista · controles") },
                    { value: "always", title: qsTr("Siempre visibles"),
                      description: qsTr("Carátula · título · artista · controles") }
                ]

                NotificationStyleCard {
                    required property var modelData
                    required property int index
                    objectName: "style_card_" + modelData.value
                    x: 8 + index * (width + Theme.px(10))
                    y: 8
                    width: Math.max((style_row.width - 16 - 2 * Theme.px(10)) / 3, 0)
                    controls_visibility: modelData.value
                    title: modelData.title
                    description: modelData.description
                    selected: page.controls_visibility === modelData.value
                    show_cover_image: page.show_cover && page.preview_has_cover
                    track_text: page.preview_title
                    artist_text: page.preview_artist
                    cover_image: page.preview_cover
                    onClicked: {
                        page.window_state.notify_controls = modelData.value
                        page.publish_notification_settings()
                    }
                }
            }
        }

        Item {
            objectName: "notification_cards"
            width: parent.width
            height: page.two_columns ? Math.max(appearance_card.height, position_card.height)
                                     : appearance_card.height + Theme.px(14) + position_card.height

            Rectangle {
                id: appearance_card
                objectName: "appearance_card"
                width: page.card_width
                height: Math.max(appearance_column.implicitHeight + 2 * Theme.px(16), Theme.px(292))
                color: "transparent"
                border.width: 1
                border.color: Theme.surface_5
                radius: Theme.px(12)

                Column {
                    id: appearance_column
                    x: Theme.px(16)
                    y: Theme.px(16)
                    width: parent.width - 2 * Theme.px(16)
                    spacing: Theme.px(9)

                    Text {
                        width: parent.width
                        text: qsTr("Apariencia y comportamiento")
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.px(16)
                        font.weight: Font.Bold
                        color: Theme.ink_8
                    }

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.surface_5
                    }

                    Item {
                        width: parent.width
                        height: cover_switch.height + 8

                        Text {
                            id: cover_label
                            width: parent.width - cover_switch.width - Theme.px(16)
                            anchors.verticalCenter: cover_switch.verticalCenter
                            text: qsTr("Mostrar carátula")
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.px(13)
                            color: Theme.ink_4
                        }

                        SettingsOptionSwitch {
                            id: cover_switch
                            objectName: "cover_switch"
                            x: parent.width - width
                            y: 8
                            active: true
                            checked: page.show_cover
                            label: cover_label.text
                            onToggled: {
                                page.window_state.notify_show_cover = !page.show_cover
                                page.publish_notification_settings()
                            }
                        }
                    }

                    Text {
                        width: parent.width
                        text: qsTr("Opacidad de la notificación")
                        font.pixelSize: Theme.px(13)
                        color: Theme.ink_4
                    }

                    Item {
                        width: parent.width
                        height: opacity_slider.height + 8

                        WaveSlider {
                            id: opacity_slider
                            objectName: "opacity_slider"
                            x: 8
                            y: 8
                            width: Math.max(parent.width - 16 - Theme.px(8) - percent.implicitWidth, Theme.px(32))
                            height: Theme.px(20)
                            minimum: 50
                            maximum: 100
                            step: 1
                            label: qsTr("Opacidad de la notificación")
                            // The slider steps by whole per cents, wherever the pointer lands.
                            onChanged: (v) => page.window_state.notify_opacity = Theme.round_half_away(v) / 100
                            onReleased: (v) => {
                                page.window_state.notify_opacity = Theme.round_half_away(v) / 100
                                page.publish_notification_settings()
                            }
                        }

                        // The slider's own moves replace a plain binding; this one outlives them,
                        // so a reset from elsewhere still moves the knob.
                        Binding {
                            target: opacity_slider
                            property: "value"
                            value: page.notice_opacity * 100
                        }

                        Text {
                            id: percent
                            objectName: "opacity_percent"
                            x: opacity_slider.x + opacity_slider.width + Theme.px(8)
                            anchors.verticalCenter: opacity_slider.verticalCenter
                            text: page.percent_text(page.notice_opacity)
                            font.pixelSize: Theme.px(13)
                            color: Theme.accent
                        }
                    }

                    Text {
                        width: parent.width
                        text: qsTr("Duración")
                        font.pixelSize: Theme.px(13)
                        color: Theme.ink_4
                    }

                    ChoiceRow {
                        id: duration_row
                        objectName: "duration_presets"
                        count: 4

                        Repeater {
                            model: [3, 4, 5, 8]

                            OptionStrip {
                                required property int modelData
                                required property int index
                                objectName: "duration_chip_" + modelData
                                x: 8 + index * (width + Theme.px(6))
                                y: 8
                                width: duration_row.chip_width
                                label: modelData + " s"
                                selected: Math.abs(page.duration_seconds - modelData) < 1e-6
                                onClicked: page.choose_duration(modelData)
                            }
                        }
                    }

                    Item {
                        width: parent.width
                        height: Math.max(custom_label.implicitHeight, duration_box.height)

                        Text {
                            id: custom_label
                            width: parent.width - duration_box.width - Theme.px(8)
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Duración personalizada (2–30 s)")
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.px(13)
                            color: Theme.muted_3
                        }

                        Rectangle {
                            id: duration_box
                            objectName: "duration_box"
                            x: parent.width - width
                            width: Theme.px(74)
                            height: Theme.px(34)
                            radius: Theme.px(8)
                            color: Theme.surface_7
                            border.width: 1
                            border.color: duration_input.activeFocus ? Theme.accent : Theme.surface_5

                            TextInput {
                                id: duration_input
                                objectName: "duration_field"
                                x: Theme.px(8)
                                width: Theme.px(39)
                                height: parent.height
                                horizontalAlignment: TextInput.AlignRight
                                verticalAlignment: TextInput.AlignVCenter
                                font.pixelSize: Theme.px(15)
                                color: Theme.ink_8
                                selectByMouse: true
                                selectionColor: palette.highlight
                                selectedTextColor: palette.highlightedText
                                text: String(page.duration_seconds)
                                Accessible.role: Accessible.EditableText
                                Accessible.name: custom_label.text
                                // Only digits go in; a sign, a separator or a letter is refused.
                                Keys.onPressed: (event) => {
                                    if (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                                            && !/^[0-9]+$/.test(event.text))
                                        event.accepted = true
                                }
                                onAccepted: page.apply_duration_text()
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        selectAll()
                                    else
                                        page.apply_duration_text()
                                }
                            }

                            Text {
                                objectName: "duration_unit"
                                x: Theme.px(51)
                                anchors.verticalCenter: parent.verticalCenter
                                text: "s"
                                font.pixelSize: Theme.px(13)
                                color: Theme.muted_3
                            }

                            // The text shown follows the stored duration, also after an edit.
                            Connections {
                                target: page
                                function onDuration_secondsChanged() {
                                    duration_input.text = String(page.duration_seconds)
                                }
                            }
                        }
                    }

                    Text {
                        width: parent.width
                        text: qsTr("Mostrar notificaciones")
                        font.pixelSize: Theme.px(13)
                        color: Theme.ink_4
                    }

                    ChoiceRow {
                        id: mode_row
                        objectName: "mode_chips"
                        count: 3

                        Repeater {
                            model: ["manual", "automatic", "both"]

                            OptionStrip {
                                required property string modelData
                                required property int index
                                objectName: "mode_chip_" + modelData
                                x: 8 + index * (width + Theme.px(6))
                                y: 8
                                width: mode_row.chip_width
                                label: modelData === "manual" ? "Manual"
                                                              : modelData === "automatic" ? qsTr("Automático") : qsTr("Ambos")
                                selected: page.notice_mode === modelData
                                onClicked: {
                                    page.window_state.notify_origin = modelData
                                    page.publish_notification_settings()
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: position_card
                objectName: "position_card"
                x: page.two_columns ? appearance_card.width + Theme.px(14) : 0
                y: page.two_columns ? 0 : appearance_card.height + Theme.px(14)
                width: page.two_columns ? parent.width - x : parent.width
                height: Math.max(position_column.implicitHeight + 2 * Theme.px(16), Theme.px(292))
                color: "transparent"
                border.width: 1
                border.color: Theme.surface_5
                radius: Theme.px(12)

                Column {
                    id: position_column
                    x: Theme.px(16)
                    y: Theme.px(16)
                    width: parent.width - 2 * Theme.px(16)
                    spacing: Theme.px(8)

                    Text {
                        width: parent.width
                        text: qsTr("Posición y vista previa")
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.px(16)
                        font.weight: Font.Bold
                        color: Theme.ink_8
                    }

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.surface_5
                    }

                    Text {
                        width: parent.width
                        text: qsTr("Ubicación en pantalla")
                        font.pixelSize: Theme.px(13)
                        color: Theme.ink_4
                    }

                    Item {
                        width: parent.width
                        height: Math.max(position_grid.height, summary_column.implicitHeight)

                        Rectangle {
                            id: position_grid
                            objectName: "position_grid"
                            width: Theme.px(150)
                            height: Theme.px(106)
                            radius: Theme.px(9)
                            color: Theme.surface_11
                            border.width: 1
                            border.color: Theme.surface_5

                            Grid {
                                x: Theme.px(8)
                                y: Theme.px(8)
                                columns: 3
                                columnSpacing: Theme.px(6)
                                rowSpacing: Theme.px(6)

                                Repeater {
                                    model: [
                                        { value: "top-left", label: qsTr("Arriba izquierda"), mx: 4.5, my: 5.5 },
                                        { value: "top-center", label: qsTr("Arriba centro"), mx: 10, my: 5.5 },
                                        { value: "top-right", label: qsTr("Arriba derecha"), mx: 15.5, my: 5.5 },
                                        { value: "bottom-left", label: qsTr("Abajo izquierda"), mx: 4.5, my: 15 },
                                        { value: "bottom-center", label: qsTr("Abajo centro"), mx: 10, my: 15 },
                                        { value: "bottom-right", label: qsTr("Abajo derecha"), mx: 15.5, my: 15 }
                                    ]

                                    NotificationPositionOption {
                                        required property var modelData
                                        objectName: "position_" + modelData.value
                                        value: modelData.value
                                        label: modelData.label
                                        marker_x: modelData.mx
                                        marker_y: modelData.my
                                        current: page.notice_position
                                        onClicked: {
                                            page.window_state.notify_position = modelData.value
                                            page.publish_notification_settings()
                                        }
                                    }
                                }
                            }
                        }

                        // The name and the note sit centred beside the screen picture.
                        Column {
                            id: summary_column
                            objectName: "position_notes"
                            x: position_grid.width + Theme.px(14)
                            y: (parent.height - implicitHeight) / 2
                            width: parent.width - x
                            spacing: 8

                            Text {
                                objectName: "position_summary"
                                width: parent.width
                                text: page.position_summary(page.notice_position)
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.px(15)
                                font.weight: Font.Bold
                                color: Theme.accent
                            }

                            Text {
                                objectName: "position_note"
                                width: parent.width
                                text: qsTr("La posición se aplica a las notificaciones de reproducción.")
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.px(13)
                                color: Theme.muted_3
                            }
                        }
                    }

                    Text {
                        objectName: "native_notices_note"
                        visible: page.native_notices
                        width: parent.width
                        text: qsTr("Este escritorio usa avisos nativos. Parte de la vista previa depende del sistema.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.px(12)
                        color: Theme.muted_3
                    }
                }
            }
        }

        // The two buttons at the ends; a narrow page squeezes the gap between
        // them first, then the buttons, whose tooltips keep the whole label.
        Item {
            id: footer
            objectName: "notifications_footer"
            readonly property real room: Math.max(width - 32, 0)
            readonly property real wanted: reset_button.natural_width + preview_button.natural_width
            readonly property real squeeze: wanted > room && wanted > 0 ? room / wanted : 1
            width: parent.width
            height: Theme.px(32) + 16

            FooterActionButton {
                id: reset_button
                objectName: "reset_notifications_button"
                x: 8
                y: 8
                width: natural_width * footer.squeeze
                label: qsTr("Restablecer")
                onClicked: page.send(SettingsAction.ResetNotifications)
            }

            FooterActionButton {
                id: preview_button
                objectName: "preview_notification_button"
                x: footer.width - 8 - width
                y: 8
                width: natural_width * footer.squeeze
                label: qsTr("Mostrar prueba")
                onClicked: page.send(SettingsAction.PreviewNotification)
            }
        }
    }
}
