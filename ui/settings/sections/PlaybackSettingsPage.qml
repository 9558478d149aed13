import QtQuick
import Melvo

// The "Reproducción" section: output and volume options, playback behaviour,
// and a card for track starts and crossfading. Wide pages show the card beside
// the option groups, narrow ones under them.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property var output_devices: window_state.audio_output_choices
    readonly property int output_device_index: window_state.audio_output_index
    readonly property int output_device_count: output_devices ? (output_devices.length !== undefined
                                                                ? output_devices.length : (output_devices.count || 0)) : 0
    readonly property bool remember_volume: window_state.remember_volume
    readonly property bool normalize_volume: window_state.normalize_volume
    readonly property bool advance_after_track: window_state.advance_after_track
    readonly property bool initial_repeat: window_state.initial_repeat
    readonly property bool remember_shuffle: window_state.remember_shuffle
    readonly property bool skip_silence: window_state.skip_silence
    readonly property bool mix_tracks: window_state.mix_tracks
    readonly property int mix_seconds: window_state.mix_seconds

    readonly property bool wide: width >= Theme.px(1040)
    readonly property real column_width: wide ? Math.min(width * 0.55, Theme.px(650)) : width
    readonly property real card_x: wide ? column_width + Theme.px(24) : 0
    readonly property real card_y: wide ? 0 : main_column.implicitHeight + Theme.px(18)
    readonly property real card_inner_width: width - card_x - 2 * Theme.px(22)

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    // Halves away from zero, kept in the int range; a value that is no number is 0.
    function whole_seconds(value: real): int {
        if (isNaN(value))
            return 0
        return Math.trunc(Math.min(Math.max(Theme.round_half_away(value), -2147483648), 2147483647))
    }

    function change_mix(enabled: bool, seconds: int) {
        if (settings)
            settings.set_mix(enabled, seconds)
    }

    implicitHeight: wide ? Math.max(main_column.implicitHeight, card.height)
                         : main_column.implicitHeight + Theme.px(18) + card.height

    Column {
        id: main_column
        width: page.column_width

        SettingsGroupTitle {
            width: parent.width
            text: qsTr("Salida de audio")
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        SettingsOptionRow {
            objectName: "output_row"
            width: parent.width
            title: qsTr("Dispositivo de salida")
            description: qsTr("Selecciona dónde escuchar tu música.")
            options: page.output_device_count > 0 ? page.output_devices : [qsTr("Predeterminado del sistema")]
            selected_index: Math.max(page.output_device_index, 0)
            // The fallback entry stands for no device list at all: picking it asks nothing.
            onOption_selected: (index) => {
                if (page.output_device_count > 0 && page.settings)
                    page.settings.select_audio_output(index)
            }
        }

        SettingsOptionRow {
            objectName: "remember_volume_row"
            width: parent.width
            title: qsTr("Volumen al iniciar")
            description: qsTr("Recordar el volumen utilizado anteriormente.")
            has_switch: true
            active: true
            checked: page.remember_volume
            onActivated: page.send(SettingsAction.RememberVolume)
        }

        SettingsOptionRow {
            objectName: "normalize_row"
            width: parent.width
            title: qsTr("Normalizar volumen")
            description: qsTr("Reducir diferencias de volumen entre pistas.")
            has_switch: true
            active: true
            show_divider: false
            checked: page.normalize_volume
            onActivated: page.send(SettingsAction.NormalizeVolume)
        }

        Item {
            width: 1
            height: Theme.px(25)
        }

        SettingsGroupTitle {
            width: parent.width
            text: qsTr("Comportamiento de reproducción")
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        SettingsOptionRow {
            objectName: "advance_row"
            width: parent.width
            title: qsTr("Al finalizar una canción")
            description: qsTr("Determina qué se reproduce a continuación.")
            options: [qsTr("Continuar con la cola"), qsTr("Detener reproducción")]
            selected_index: page.advance_after_track ? 0 : 1
            onOption_selected: (index) => {
                if ((index === 0) !== page.advance_after_track)
                    page.send(SettingsAction.AdvanceAfterTrack)
            }
        }

        SettingsOptionRow {
            objectName: "initial_repeat_row"
            width: parent.width
            title: qsTr("Repetición inicial")
            description: qsTr("Estado al abrir Melvo.")
            options: [qsTr("Desactivada"), qsTr("Repetir pista")]
            selected_index: page.initial_repeat ? 1 : 0
            onOption_selected: (index) => {
                if ((index === 1) !== page.initial_repeat)
                    page.send(SettingsAction.InitialRepeat)
            }
        }

        SettingsOptionRow {
            objectName: "remember_shuffle_row"
            width: parent.width
            title: qsTr("Aleatorio inicial")
            description: qsTr("Recordar si estaba activo al cerrar.")
            has_switch: true
            active: true
            show_divider: false
            checked: page.remember_shuffle
            onActivated: page.send(SettingsAction.RememberShuffle)
        }
    }

    Rectangle {
        id: card
        objectName: "transitions_card"
        x: page.card_x
        y: page.card_y
        width: page.width - page.card_x
        height: Math.max(card_column.implicitHeight + 2 * Theme.px(22), Theme.px(355))
        color: Theme.surface_14
        border.width: 1
        border.color: Theme.surface_5
        radius: Theme.px(12)

        Column {
            id: card_column
            x: Theme.px(22)
            y: Theme.px(22)
            width: page.card_inner_width
            spacing: Theme.px(10)

            Text {
                width: parent.width
                text: qsTr("Inicio y cambio entre canciones")
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(18)
                font.weight: Font.Bold
                color: Theme.ink_8
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            SettingsOptionRow {
                objectName: "skip_silence_row"
                width: parent.width
                height: Theme.px(74)
                title: qsTr("Saltar silencios al reproducir")
                description: qsTr("Melvo adelanta al inicio de la música y salta el silencio final, sin editar el archivo.")
                has_switch: true
                active: true
                checked: page.skip_silence
                onActivated: page.send(SettingsAction.SkipSilence)
            }

            SettingsOptionRow {
                objectName: "mix_row"
                width: parent.width
                title: qsTr("Mezclar canciones al cambiar de pista")
                description: qsTr("La siguiente canción empieza antes de que termine la actual.")
                has_switch: true
                active: true
                show_divider: false
                checked: page.mix_tracks
                // Switching crossfading on or off keeps the chosen length.
                onActivated: page.change_mix(!page.mix_tracks, page.mix_seconds)
            }

            Column {
                objectName: "crossfade_block"
                width: parent.width
                spacing: Theme.px(8)
                opacity: page.mix_tracks ? 1.0 : 0.45

                Text {
                    objectName: "crossfade_label"
                    width: parent.width
                    text: qsTr("Empezar la siguiente ")
                          + LabelTranslator.count_text(page.whole_seconds(seconds_slider.value), " segundo antes",
                                                       " segundos antes")
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.px(15)
                    font.weight: Font.DemiBold
                    color: Theme.ink_8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                WaveSlider {
                    id: seconds_slider
                    objectName: "crossfade_slider"
                    width: Math.max(parent.width, Theme.px(32))
                    minimum: 0
                    maximum: 15
                    step: 1
                    // A stored length outside 0..15 is shown as it is; only the user's move clamps.
                    value: page.mix_seconds
                    enabled: page.mix_tracks
                    label: qsTr("Segundos para mezclar pistas")
                    onReleased: (v) => page.change_mix(true, page.whole_seconds(v))
                }

                // The marks take the window's default text size at the
                // interface size, so they grow with the slider above them.
                Row {
                    width: parent.width
                    spacing: 8

                    Text {
                        id: zero_mark
                        objectName: "crossfade_mark_0"
                        text: "0 s"
                        font.pixelSize: Theme.px(12)
                        color: Theme.muted_3
                    }

                    Text {
                        objectName: "crossfade_mark_5"
                        width: parent.width - zero_mark.width - fifteen_mark.width - 2 * parent.spacing
                        horizontalAlignment: Text.AlignHCenter
                        text: "5 s"
                        font.pixelSize: Theme.px(12)
                        color: Theme.muted_3
                    }

                    Text {
                        id: fifteen_mark
                        objectName: "crossfade_mark_15"
                        text: "15 s"
                        font.pixelSize: Theme.px(12)
                        color: Theme.muted_3
                    }
                }

                Text {
                    objectName: "crossfade_description"
                    width: parent.width
                    text: qsTr("Elige cuántos segundos antes quieres empezar la siguiente canción.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.px(13)
                    color: Theme.muted_3
                }
            }
        }
    }
}
