import QtQuick
import QtTest
import Melvo

// The General and Playback sections: every text in both languages, the
// General column's fixed layout with its update button, and the pages' own
// colours.
TestCase {
    id: test_case
    name: "SettingsGeneralPlayback"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: general_component
        GeneralSettingsPage {}
    }

    Component {
        id: playback_component
        PlaybackSettingsPage {}
    }

    Window {
        id: stage
        width: 1400
        height: 1000
        visible: true
    }

    SignalSpy { id: spy }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
        UpdateState.appimage_package = false
        mouseMove(stage.contentItem, stage.width - 1, stage.height - 1)
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // Every text shown below `root`, hidden parts left out.
    function texts_of(root) {
        let found = []
        for (let i = 0; i < root.children.length; ++i) {
            const kid = root.children[i]
            if (kid.visible === false)
                continue
            if (kid instanceof Text && kid.text !== "")
                found.push(kid.text)
            found = found.concat(texts_of(kid))
        }
        return found
    }

    function make_page(component, values, width) {
        const window_state = windows.make(values || {})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        const page = createTemporaryObject(component, stage.contentItem, { settings: host, window_state: window_state,
                                                                         width: width || 650 })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    function test_every_text_in_both_languages_data() {
        return [
            { tag: "General es", page: "general", english: false, texts: [
                    "Configuración básica del reproductor", "Idioma", "Iniciar con el sistema",
                    "Abrir Melvo al iniciar sesión en el equipo.", "Sonido al iniciar",
                    "Reproducir Echo cada vez que se inicia Melvo.", "Continuar reproducción",
                    "Restaurar en pausa la última canción y su posición al abrir.", "Comportamiento de la ventana",
                    "Recordar tamaño y posición", "Preferir el monitor principal",
                    "Al abrir o restaurar Melvo, cuando el sistema permite elegir el monitor.", "Actualizaciones",
                    "Buscar actualizaciones automáticamente.", "Buscar actualizaciones"] },
            { tag: "General en", page: "general", english: true, texts: [
                    "Basic player settings", "Language", "Start with the system", "Open Melvo when you sign in.",
                    "Startup sound", "Play Echo each time Melvo starts.", "Resume playback",
                    "Restore the last song and its position in a paused state.", "Window behavior",
                    "Remember size and position", "Prefer the primary monitor",
                    "When opening or restoring Melvo, if the system allows monitor selection.", "Updates",
                    "Check for updates automatically.", "Check for updates"] },
            { tag: "Playback es", page: "playback", english: false, texts: [
                    "Salida de audio", "Dispositivo de salida", "Selecciona dónde escuchar tu música.",
                    "Predeterminado del sistema", "Volumen al iniciar", "Recordar el volumen utilizado anteriormente.",
                    "Normalizar volumen", "Reducir diferencias de volumen entre pistas.",
                    "Comportamiento de reproducción", "Al finalizar una canción",
                    "Determina qué se reproduce a continuación.", "Detener reproducción", "Repetición inicial",
                    "Estado al abrir Melvo.", "Desactivada", "Aleatorio inicial", "Recordar si estaba activo al cerrar.",
                    "Inicio y cambio entre canciones", "Saltar silencios al reproducir",
                    "Melvo adelanta al inicio de la música y salta el silencio final, sin editar el archivo.",
                    "Mezclar canciones al cambiar de pista",
                    "La siguiente canción empieza antes de que termine la actual.",
                    "Empezar la siguiente 4 segundos antes", "0 s", "5 s", "15 s",
                    "Elige cuántos segundos antes quieres empezar la siguiente canción."] },
            { tag: "Playback en", page: "playback", english: true, texts: [
                    "Audio output", "Output device", "Choose where to listen to your music.", "System default",
                    "Startup volume", "Remember the last volume level.", "Normalize volume",
                    "Reduce volume differences between tracks.", "Playback behavior", "When a song ends",
                    "Choose what plays next.", "Stop playback", "Repeat at startup", "Repeat state when Melvo opens.",
                    "Off", "Shuffle at startup", "Remember whether shuffle was on when you quit.",
                    "Track starts and transitions", "Skip silence during playback",
                    "Melvo skips leading and trailing silence without editing the file.", "Crossfade between tracks",
                    "The next song starts before the current one ends.", "Start the next song 4 seconds early",
                    "0 s", "5 s", "15 s", "Choose how early the next song should start."] },
        ]
    }

    function test_every_text_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = data.page === "general"
            ? make_page(general_component, { remember_window: true, language_choices: ["Español"] })
            : make_page(playback_component, { audio_output_choices: [], mix_seconds: 4, advance_after_track: false }, 1182)
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
        if (data.page === "playback") {
            // The other entries of the two choice rows, read from their lists.
            const ends = child(child(made.page, "advance_row"), "row_dropdown").options
            compare(ends[0], data.english ? "Continue with the queue" : "Continuar con la cola")
            const repeat = child(child(made.page, "initial_repeat_row"), "row_dropdown").options
            compare(repeat[1], data.english ? "Repeat track" : "Repetir pista")
        } else {
            const window_choices = child(child(made.page, "window_row"), "row_dropdown").options
            compare(window_choices[1], data.english ? "Use default size" : "Usar tamaño inicial")
        }
    }

    function test_general_column_layout_data() {
        return [
            { tag: "100", percent: 100, rows: [35, 107, 175, 243, 311, 383, 451], button: [535, 213, 38, 14, 6], end: 573 },
            { tag: "150", percent: 150, rows: [52, 160, 262, 364, 466, 574, 676], button: [802, 319.5, 57, 21, 9],
              end: 859 },
            { tag: "below 80 is 80", percent: 20, rows: [28.2, 85.8, 140.2, 194.6, 249, 306.6, 361],
              button: [428.2, 170.4, 30.4, 11.2, 4.8], end: 458.6 },
        ]
    }

    function test_general_column_layout(data) {
        Theme.interface_scale_percent = data.percent
        const made = make_page(general_component, { language_choices: ["Español", "English"] }, 900)
        const names = ["language_row", "autostart_row", "startup_sound_row", "remember_track_row", "window_row",
                       "primary_monitor_row", "updates_row"]
        for (let i = 0; i < names.length; ++i) {
            const row = child(made.page, names[i])
            fuzzyCompare(row.mapToItem(made.page, 0, 0).y, data.rows[i], 0.05)
            compare(row.width, 900, "rows take the page's width")
        }
        fuzzyCompare(made.page.implicitHeight, data.end, 0.05)
        const button = child(made.page, "update_button")
        fuzzyCompare(button.mapToItem(made.page, 0, 0).y, data.button[0], 0.05)
        compare(button.mapToItem(made.page, 0, 0).x, 0)
        // The fixed width, or more where the label would not fit in it.
        fuzzyCompare(button.width, Math.max(data.button[1], button.natural_width), 0.01)
        fuzzyCompare(button.height, data.button[2], 0.01)
        const icon = child(button, "button_icon")
        fuzzyCompare(icon.width, data.button[3], 0.01)
        const label = child(button, "button_label")
        fuzzyCompare(label.mapToItem(button, 0, 0).x - icon.mapToItem(button, 0, 0).x - icon.width, data.button[4], 0.01)
        compare(label.truncated, false)
        // Icon and label sit together in the middle of the button.
        const left = icon.mapToItem(button, 0, 0).x
        const right = button.width - label.mapToItem(button, label.width, 0).x
        fuzzyCompare(left, right, 1)
    }

    function test_update_button_tooltip_and_action() {
        const made = make_page(general_component)
        const button = child(made.page, "update_button")
        compare(button.Accessible.name, "Buscar actualizaciones")
        const area = child(button, "tooltip_area")
        mouseMove(button, 20, 10)
        tryVerify(() => area.popup_item !== null && area.popup_item.opened, 5000)
        compare(area.popup_item.text, "Buscar actualizaciones")
        mouseMove(stage.contentItem, stage.width - 1, stage.height - 1)
        tryVerify(() => area.popup_item === null, 5000)
        spy.target = made.host
        spy.signalName = "settings_action"
        spy.clear()
        button.Accessible.pressAction()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], SettingsAction.Updates)
    }

    function test_updates_switch_is_locked_without_self_update_but_shows_the_preference() {
        UpdateState.auto_updates_on = true
        const made = make_page(general_component)
        const row = child(made.page, "updates_row")
        compare(row.checked, true)
        compare(child(row, "row_switch").opacity, 0.6)
        UpdateState.appimage_package = true
        compare(child(row, "row_switch").opacity, 1)
        UpdateState.auto_updates_on = false
    }

    function test_languages_missing_leave_the_row_its_title_only() {
        const made = make_page(general_component, { language_choices: [] })
        const row = child(made.page, "language_row")
        verify(!child(row, "row_dropdown").visible)
        verify(!child(row, "row_buttons").visible)
        verify(!child(row, "row_value").visible)
        verify(!child(row, "row_switch").visible)
    }

    // The pages' own colours, in the modern light and the classic dark look.
    function test_page_colours_data() {
        return [
            { tag: "general heading", page: "general", part: "general_heading", property: "color",
              light: "#7889A1", classic_dark: "#BAA9CE" },
            { tag: "general divider", page: "general", part: "general_divider", property: "color",
              light: "#DDE7F3", classic_dark: "#514163" },
            { tag: "transitions card", page: "playback", part: "transitions_card", property: "color",
              light: "#F1F6FD", classic_dark: "#26213A" },
            { tag: "transitions card border", page: "playback", part: "transitions_card", property: "border",
              light: "#DDE7F3", classic_dark: "#514163" },
            { tag: "crossfade description", page: "playback", part: "crossfade_description", property: "color",
              light: "#7889A1", classic_dark: "#BAA9CE" },
            { tag: "length text", page: "playback", part: "crossfade_label", property: "color",
              light: "#314867", classic_dark: "#F8F2FF" },
        ]
    }

    function test_page_colours(data) {
        const made = data.page === "general" ? make_page(general_component) : make_page(playback_component, {}, 1182)
        const part = child(made.page, data.part)
        const read = () => data.property === "border" ? part.border.color : part.color
        verify(Qt.colorEqual(read(), data.light), "modern light " + read())
        Theme.classic_look = true
        Theme.dark_mode = true
        verify(Qt.colorEqual(read(), data.classic_dark), "classic dark " + read())
    }
}
