import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "SettingsSections"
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

    Component {
        id: advanced_component
        AdvancedSettingsPage {}
    }

    Component {
        id: library_component
        LibrarySettingsPage {}
    }

    Component {
        id: about_component
        AboutSettingsPage {}
    }

    Component {
        id: themes_component
        ThemeGallery {}
    }

    Component {
        id: row_component
        SettingsOptionRow {
            width: 600
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 1100
        visible: true
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy_2 }

    function listen(a_spy, target, signal_name) {
        a_spy.target = null
        a_spy.signalName = signal_name
        a_spy.target = target
        a_spy.clear()
    }

    function args(a_spy, i) {
        return Array.from(a_spy.signalArguments[i])
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
        UpdateState.appimage_package = false
        UpdateState.auto_updates_on = false
        VisualisationState.waveform = false
        VisualisationState.live_levels = false
        VisualisationState.rounded_live_levels = true
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // The texts shown below `root`, in tree order.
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

    // A page on a host whose window holds `values`.
    function make_page(component, values, width) {
        const window_state = windows.make(values || {})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        // The maintenance page only sends actions and reads no window state.
        const shows_state = component !== advanced_component
        const page = createTemporaryObject(component, stage.contentItem,
                                           shows_state ? { settings: host, window_state: window_state, width: width || 650 }
                                                       : { settings: host, width: width || 650 })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    function click_switch(row) {
        const track = child(row, "switch_track")
        mouseClick(track, track.width / 2, track.height / 2)
    }

    // Picks entry `index` of a row's dropdown with the keyboard, as a user stepping through it.
    function pick(row, index) {
        const combo = child(row, "settings_combo")
        // Keys go to the active window: the stage, not the window whose values the page shows.
        stage.requestActivate()
        tryVerify(() => stage.active)
        combo.forceActiveFocus()
        tryVerify(() => combo.activeFocus)
        const steps = index - combo.currentIndex
        for (let i = 0; i < Math.abs(steps); ++i)
            keyClick(steps > 0 ? Qt.Key_Down : Qt.Key_Up)
    }

    // ---- the option row and its parts ----

    function test_row_shows_the_control_its_inputs_ask_for_data() {
        return [
            { tag: "title only", props: {}, shown: [] },
            { tag: "switch", props: { has_switch: true }, shown: ["row_switch"] },
            { tag: "switch and choices", props: { has_switch: true, options: ["a", "b"] },
              shown: ["row_switch", "row_dropdown"] },
            { tag: "active without control shows its button even unlabelled", props: { active: true },
              shown: ["row_buttons"] },
            { tag: "inactive with a label shows it as a value", props: { action_text: "/música" },
              shown: ["row_value"] },
        ]
    }

    function test_row_shows_the_control_its_inputs_ask_for(data) {
        const props = Object.assign({ title: "Opción" }, data.props)
        const row = createTemporaryObject(row_component, stage.contentItem, props)
        for (const name of ["row_switch", "row_dropdown", "row_buttons", "row_value"])
            compare(child(row, name).visible, data.shown.indexOf(name) >= 0, name)
    }

    function test_switch_reports_but_never_flips_itself() {
        const row = createTemporaryObject(row_component, stage.contentItem,
                                          { title: "Opción", has_switch: true, checked: false })
        listen(spy, row, "activated")
        click_switch(row)
        compare(spy.count, 0, "an inactive switch ignores the click")
        compare(child(row, "row_switch").opacity, 0.6)

        row.active = true
        click_switch(row)
        compare(spy.count, 1)
        compare(row.checked, false)
        stage.requestActivate()
        tryVerify(() => stage.active)
        verify(!child(row, "row_switch").activeFocus, "a click leaves the keyboard where it was")
        keyClick(Qt.Key_Space)
        compare(spy.count, 1, "Space is not the clicked switch's")
        child(row, "row_switch").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(spy.count, 3, "reached by Tab, the switch takes Space and Return")
        keyClick(Qt.Key_A)
        compare(spy.count, 3)
    }

    function test_dropdown_follows_the_owner_and_ignores_the_wheel() {
        const row = createTemporaryObject(row_component, stage.contentItem,
                                          { title: "Opción", options: ["Uno", "Dos", "Tres"], selected_index: 0 })
        const dropdown = child(row, "row_dropdown")
        listen(spy, row, "option_selected")
        pick(row, 1)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
        compare(dropdown.shown_text, "Uno", "the text waits for the owner")
        row.selected_index = 1
        compare(dropdown.shown_text, "Dos")

        const combo = child(row, "settings_combo")
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, -120)
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, 120)
        compare(spy.count, 1, "the wheel never changes a setting")
        compare(combo.currentIndex, 1)

        row.selected_index = 5
        compare(dropdown.shown_text, "")
    }

    function test_dropdown_without_choices_reads_system_default() {
        const row = createTemporaryObject(row_component, stage.contentItem, { title: "Opción" })
        const inner = child(row, "row_dropdown")
        compare(inner.visible, false, "a row without choices has no dropdown")
        compare(inner.shown_text, "Predeterminado del sistema")
        test_language.set_english(true)
        compare(inner.shown_text, "System default")
    }

    // ---- General ----

    function test_general_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Configuración básica del reproductor", "Idioma", "Iniciar con el sistema",
                                                  "Abrir Melvo al iniciar sesión en el equipo.", "Sonido al iniciar",
                                                  "Continuar reproducción", "Comportamiento de la ventana",
                                                  "Usar tamaño inicial", "Preferir el monitor principal",
                                                  "Actualizaciones", "Buscar actualizaciones"] },
            { tag: "en", english: true, texts: ["Basic player settings", "Language", "Start with the system",
                                                 "Open Melvo when you sign in.", "Startup sound", "Resume playback",
                                                 "Window behavior", "Use default size", "Prefer the primary monitor",
                                                 "Updates", "Check for updates"] },
        ]
    }

    function test_general_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page(general_component, { language_choices: ["Sistema", "Español", "English"] })
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    function test_general_switches_send_their_action_data() {
        return [
            { tag: "autostart", row: "autostart_row", action: SettingsAction.Autostart },
            { tag: "startup sound", row: "startup_sound_row", action: SettingsAction.StartupSound },
            { tag: "remember track", row: "remember_track_row", action: SettingsAction.RememberTrack },
            { tag: "primary monitor", row: "primary_monitor_row", action: SettingsAction.PreferPrimaryMonitor },
            { tag: "automatic updates", row: "updates_row", action: SettingsAction.UpdatesAuto, self_update: true },
        ]
    }

    function test_general_switches_send_their_action(data) {
        UpdateState.appimage_package = data.self_update === true
        const made = make_page(general_component)
        listen(spy, made.host, "settings_action")
        click_switch(child(made.page, data.row))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.action)
    }

    function test_general_switches_show_the_window_values() {
        UpdateState.auto_updates_on = true
        const made = make_page(general_component, { start_with_system: true, startup_sound: true, remember_track: false,
                                                   prefer_primary_monitor: false })
        compare(child(made.page, "autostart_row").checked, true)
        compare(child(made.page, "startup_sound_row").checked, true)
        compare(child(made.page, "remember_track_row").checked, false)
        compare(child(made.page, "updates_row").checked, true)
        made.window_state.remember_track = true
        compare(child(made.page, "remember_track_row").checked, true, "a change while shown shows at once")
    }

    function test_general_locked_rows_do_not_react() {
        const made = make_page(general_component, { autostart_busy: true, start_with_system: true })
        listen(spy, made.host, "settings_action")
        const autostart = child(made.page, "autostart_row")
        click_switch(autostart)
        click_switch(child(made.page, "updates_row"))
        compare(spy.count, 0, "a busy autostart job and no self-update lock their switches")
        compare(autostart.checked, true)
        made.window_state.autostart_busy = false
        click_switch(autostart)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], SettingsAction.Autostart)
    }

    function test_general_window_choice_sends_only_a_change() {
        const made = make_page(general_component, { remember_window: false })
        const row = child(made.page, "window_row")
        compare(child(row, "row_dropdown").shown_text, "Usar tamaño inicial")
        listen(spy, made.host, "settings_action")
        pick(row, 1)
        compare(spy.count, 0, "the current choice sends nothing")
        pick(row, 0)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], SettingsAction.RememberWindow)
    }

    function test_general_language_and_update_button() {
        const made = make_page(general_component, { language_choices: ["Sistema", "Español", "English"],
                                                   language_index: 1 })
        const row = child(made.page, "language_row")
        compare(child(row, "row_dropdown").shown_text, "Español")
        listen(spy, made.host, "select_language")
        pick(row, 2)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 2)

        listen(spy_2, made.host, "settings_action")
        const button = child(made.page, "update_button")
        verify(button.width >= 213, "at least its fixed width")
        mouseClick(button)
        compare(spy_2.count, 1)
        compare(spy_2.signalArguments[0][0], SettingsAction.Updates)
    }

    function test_general_on_an_empty_window_without_host_is_silent() {
        const made = make_page(general_component, { language_choices: [], remember_track: false })
        compare(child(made.page, "language_row").option_count, 0, "no languages, no dropdown")
        compare(child(made.page, "remember_track_row").checked, false)
        const bare = createTemporaryObject(general_component, stage.contentItem,
                                           { window_state: made.window_state, width: 650 })
        click_switch(child(bare, "startup_sound_row"))
        mouseClick(child(bare, "update_button"))
        verify(bare.implicitHeight >= 573 - 1)
    }

    // ---- Playback ----

    function test_playback_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Salida de audio", "Dispositivo de salida", "Predeterminado del sistema",
                                                  "Volumen al iniciar", "Normalizar volumen",
                                                  "Comportamiento de reproducción", "Continuar con la cola",
                                                  "Repetición inicial", "Desactivada", "Aleatorio inicial",
                                                  "Inicio y cambio entre canciones", "Saltar silencios al reproducir",
                                                  "Mezclar canciones al cambiar de pista", "Empezar la siguiente 5 segundos antes",
                                                  "0 s", "5 s", "15 s",
                                                  "Elige cuántos segundos antes quieres empezar la siguiente canción."] },
            { tag: "en", english: true, texts: ["Audio output", "Output device", "System default", "Startup volume",
                                                 "Normalize volume", "Playback behavior", "Continue with the queue",
                                                 "Repeat at startup", "Off", "Shuffle at startup",
                                                 "Track starts and transitions", "Skip silence during playback",
                                                 "Crossfade between tracks", "Start the next song 5 seconds early",
                                                 "Choose how early the next song should start."] },
        ]
    }

    function test_playback_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page(playback_component, { audio_output_choices: [], mix_seconds: 5 }, 1182)
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
        compare(child(made.page, "crossfade_slider").label, data.english ? "Crossfade duration in seconds"
                                                                         : "Segundos para mezclar pistas")
    }

    function test_playback_switches_send_their_action_data() {
        return [
            { tag: "remember volume", row: "remember_volume_row", action: SettingsAction.RememberVolume },
            { tag: "normalize", row: "normalize_row", action: SettingsAction.NormalizeVolume },
            { tag: "remember shuffle", row: "remember_shuffle_row", action: SettingsAction.RememberShuffle },
            { tag: "skip silence", row: "skip_silence_row", action: SettingsAction.SkipSilence },
        ]
    }

    function test_playback_switches_send_their_action(data) {
        const made = make_page(playback_component, {}, 1182)
        listen(spy, made.host, "settings_action")
        click_switch(child(made.page, data.row))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.action)
    }

    function test_playback_choices_send_only_a_change_data() {
        return [
            { tag: "advance, current", row: "advance_row", values: { advance_after_track: true }, shown: "Continuar con la cola",
              index: 0, sent: "" },
            { tag: "advance, other", row: "advance_row", values: { advance_after_track: true }, shown: "Continuar con la cola",
              index: 1, sent: SettingsAction.AdvanceAfterTrack },
            { tag: "repeat, current", row: "initial_repeat_row", values: { initial_repeat: true }, shown: "Repetir pista",
              index: 1, sent: "" },
            { tag: "repeat, other", row: "initial_repeat_row", values: { initial_repeat: false }, shown: "Desactivada",
              index: 1, sent: SettingsAction.InitialRepeat },
        ]
    }

    function test_playback_choices_send_only_a_change(data) {
        const made = make_page(playback_component, data.values, 1182)
        const row = child(made.page, data.row)
        compare(child(row, "row_dropdown").shown_text, data.shown)
        listen(spy, made.host, "settings_action")
        // What the list reports when the user picks an entry, also the one already shown.
        child(row, "settings_combo").activated(data.index)
        compare(spy.count, data.sent === "" ? 0 : 1)
        if (data.sent !== "")
            compare(spy.signalArguments[0][0], data.sent)
    }

    function test_playback_output_devices() {
        const made = make_page(playback_component, { audio_output_choices: [], audio_output_index: 0 }, 1182)
        const row = child(made.page, "output_row")
        compare(child(row, "row_dropdown").shown_text, "Predeterminado del sistema")
        listen(spy, made.host, "select_audio_output")
        const combo = child(row, "settings_combo")
        combo.activated(0)
        compare(spy.count, 0, "the fallback entry asks for nothing")

        made.window_state.audio_output_choices = ["Altavoces", "Auriculares USB"]
        made.window_state.audio_output_index = -1
        compare(child(row, "row_dropdown").shown_text, "Altavoces", "a negative index shows the first device")
        pick(row, 1)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
    }

    function test_playback_mix_switch_keeps_the_length_data() {
        return [
            { tag: "off to on", mix: false, sent: true },
            { tag: "on to off", mix: true, sent: false },
        ]
    }

    function test_playback_mix_switch_keeps_the_length(data) {
        const made = make_page(playback_component, { mix_tracks: data.mix, mix_seconds: 5 }, 1182)
        listen(spy, made.host, "set_mix")
        click_switch(child(made.page, "mix_row"))
        compare(spy.count, 1)
        compare(args(spy, 0), [data.sent, 5])
        compare(child(made.page, "crossfade_block").opacity, data.mix ? 1.0 : 0.45)
        compare(child(made.page, "crossfade_slider").enabled, data.mix)
    }

    function test_playback_slider_sends_on_release_only_data() {
        return [
            { tag: "7.5 rounds up", value: 7.5, shown: "Empezar la siguiente 8 segundos antes", sent: 8 },
            { tag: "7.49 rounds down", value: 7.49, shown: "Empezar la siguiente 7 segundos antes", sent: 7 },
            { tag: "0.4 shows 0", value: 0.4, shown: "Empezar la siguiente 0 segundos antes", sent: 0 },
            { tag: "0.5 shows one second", value: 0.5, shown: "Empezar la siguiente 1 segundo antes", sent: 1 },
            { tag: "one second in English", value: 1, shown: "Start the next song 1 second early", sent: 1,
              english: true },
            { tag: "two seconds in English", value: 2, shown: "Start the next song 2 seconds early", sent: 2,
              english: true },
            { tag: "far right", value: 40, shown: "Empezar la siguiente 15 segundos antes", sent: 15 },
        ]
    }

    function test_playback_slider_sends_on_release_only(data) {
        const made = make_page(playback_component, { mix_tracks: true, mix_seconds: 3 }, 1182)
        const slider = child(made.page, "crossfade_slider")
        listen(spy, made.host, "set_mix")
        slider.set_value(data.value)
        test_language.set_english(data.english === true)
        compare(child(made.page, "crossfade_label").text, data.shown)
        compare(spy.count, 0, "nothing is sent while the slider moves")
        slider.released(slider.value)
        compare(spy.count, 1)
        compare(args(spy, 0), [true, data.sent])
        made.window_state.mix_seconds = 12
        compare(slider.value, Math.min(data.value, 15), "a moved slider keeps its place")
    }

    function test_playback_slider_by_pointer_and_keys() {
        const made = make_page(playback_component, { mix_tracks: true, mix_seconds: 5 }, 1182)
        const slider = child(made.page, "crossfade_slider")
        listen(spy, made.host, "set_mix")
        mouseClick(slider, slider.width - 1, slider.height / 2)
        tryCompare(spy, "count", 1)
        compare(args(spy, 0), [true, 15])

        made.window_state.mix_tracks = false
        mouseClick(slider, 1, slider.height / 2)
        compare(spy.count, 1, "a disabled slider ignores the pointer")
    }

    function test_playback_stored_length_out_of_range_is_shown_as_is() {
        const made = make_page(playback_component, { mix_tracks: false, mix_seconds: 20 }, 1182)
        compare(child(made.page, "crossfade_label").text, "Empezar la siguiente 20 segundos antes")
    }

    // The slider's scale marks grow with the interface size, as the block's
    // other texts do, and keep "0 s" at the left and "15 s" at the right edge.
    function test_playback_scale_marks_follow_the_interface_size_data() {
        return [{ tag: "100", scale: 100, size: 12 }, { tag: "150", scale: 150, size: 18 },
                { tag: "200 is 150", scale: 200, size: 18 }]
    }
    function test_playback_scale_marks_follow_the_interface_size(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page(playback_component, { mix_tracks: true }, 1182)
        const block = child(made.page, "crossfade_block")
        for (const name of ["crossfade_mark_0", "crossfade_mark_5", "crossfade_mark_15"])
            compare(child(made.page, name).font.pixelSize, data.size, name)
        const last = child(made.page, "crossfade_mark_15")
        compare(child(made.page, "crossfade_mark_0").mapToItem(block, 0, 0).x, 0)
        fuzzyCompare(last.mapToItem(block, last.width, 0).x, block.width, 0.5)
    }

    function test_playback_layout_data() {
        return [
            { tag: "1040 two columns", width: 1040, scale: 100, card_x: 596, wide: true },
            { tag: "1039 stacked", width: 1039, scale: 100, card_x: 0, wide: false },
            { tag: "1400 capped column", width: 1400, scale: 100, card_x: 674, wide: true },
            { tag: "125% threshold", width: 1299, scale: 125, card_x: 0, wide: false },
        ]
    }

    function test_playback_layout(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page(playback_component, {}, data.width)
        const card = child(made.page, "transitions_card")
        compare(card.x, data.card_x)
        verify(card.height >= Theme.px(355))
        if (data.wide) {
            compare(card.y, 0)
        } else {
            verify(card.y > 0)
            compare(made.page.implicitHeight, card.y + card.height)
        }
    }

    // ---- Advanced ----

    function test_advanced_buttons_send_their_action_data() {
        return [
            { tag: "cover cache", row: "cover_cache_row", button: "row_button", action: SettingsAction.ClearCoverCache },
            { tag: "check library", row: "check_library_row", button: "row_button", action: SettingsAction.CheckLibrary },
            { tag: "export log", row: "export_log_row", button: "row_button", action: SettingsAction.ExportLog },
            { tag: "system info", row: "system_info_row", button: "row_button", action: SettingsAction.SystemInfo },
            { tag: "back up", row: "backup_row", button: "row_button", action: SettingsAction.ExportPreferences },
            { tag: "import is never export", row: "backup_row", button: "row_secondary_button",
              action: SettingsAction.ImportPreferences },
            { tag: "reset", row: "reset_row", button: "row_button", action: SettingsAction.ResetPreferences },
        ]
    }

    function test_advanced_buttons_send_their_action(data) {
        const made = make_page(advanced_component, {}, 1182)
        listen(spy, made.host, "settings_action")
        mouseClick(child(child(made.page, data.row), data.button))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.action)
    }

    function test_advanced_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Avanzado", "Almacenamiento y rendimiento", "Caché de carátulas",
                                                  "Limpiar caché", "Respaldar", "Importar", "Restablecer"] },
            { tag: "en", english: true, texts: ["Advanced", "Clear cache", "Back up", "Reset preferences"] },
        ]
    }

    function test_advanced_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page(advanced_component, {}, 1182)
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    // ---- Themes ----

    function test_themes_follow_system_switch_data() {
        return [
            { tag: "light: on asks for the system", mode: "light", classic: false, dark: false, on: false, sent: SettingsAction.ThemeSystem },
            { tag: "system, light now: off keeps light", mode: "system", classic: false, dark: false, on: true, sent: SettingsAction.ThemeLight },
            { tag: "system, dark now: off keeps dark", mode: "system", classic: false, dark: true, on: true, sent: SettingsAction.ThemeDark },
            { tag: "system with the classic look reads off", mode: "system", classic: true, dark: true, on: false, sent: SettingsAction.ThemeSystem },
            { tag: "a near miss is not the system", mode: "System", classic: false, dark: false, on: false, sent: SettingsAction.ThemeSystem },
        ]
    }

    function test_themes_follow_system_switch(data) {
        const made = make_page(themes_component, { theme_mode: data.mode, classic_theme: data.classic, dark: data.dark }, 1182)
        const row = child(made.page, "follow_system_row")
        compare(row.checked, data.on)
        listen(spy, made.host, "settings_action")
        click_switch(row)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.sent)
        compare(row.checked, data.on, "the switch waits for the window")
    }

    function test_themes_files_and_editor_buttons() {
        const made = make_page(themes_component, { theme_mode: "light" }, 1182)
        listen(spy, made.host, "settings_action")
        const files = child(made.page, "theme_files_row")
        mouseClick(child(files, "row_button"))
        mouseClick(child(files, "row_secondary_button"))
        compare(JSON.stringify([spy.signalArguments[0][0], spy.signalArguments[1][0]]),
                JSON.stringify([SettingsAction.ExportTheme, SettingsAction.ImportTheme]))
        // The editor buttons open and close the editor and send nothing.
        const editor = child(made.page, "component_editor_row")
        compare(editor.action_text, "Abrir editor")
        mouseClick(child(child(made.page, "create_theme_row"), "row_button"))
        compare(editor.action_text, "Cerrar editor")
        mouseClick(child(child(made.page, "create_theme_row"), "row_button"))
        compare(editor.action_text, "Cerrar editor", "a second press keeps it open")
        mouseClick(child(editor, "row_button"))
        compare(editor.action_text, "Abrir editor")
        compare(spy.count, 2)
    }

    function test_themes_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Seguir la apariencia del sistema", "Personalización",
                                                  "Crear tema propio", "Crear tema", "Editor por componentes",
                                                  "Abrir editor", "Importar y exportar temas", "Exportar", "Importar"] },
            { tag: "en", english: true, texts: ["Follow system appearance", "Customization", "Create a custom theme",
                                                 "Create theme", "Component editor", "Open editor",
                                                 "Import and export themes", "Export", "Import"] },
        ]
    }

    function test_themes_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page(themes_component, {}, 1182)
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    function test_themes_without_host_is_silent() {
        const window_state = windows.make({ theme_mode: "light" })
        const page = createTemporaryObject(themes_component, stage.contentItem, { window_state: window_state, width: 1182 })
        verify(!child(page, "follow_system_row").checked)
        click_switch(child(page, "follow_system_row"))
        verify(page.implicitHeight > 0)
    }
}
