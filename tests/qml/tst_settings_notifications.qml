import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "SettingsNotifications"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: page_component
        NotificationSettingsPage {}
    }

    Window {
        id: stage
        width: 1400
        height: 1100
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
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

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

    // The stored options every record test starts from.
    readonly property var stored: ({ notify_controls: "hover", notify_duration: 4, notify_opacity: 0.8,
                                     notify_position: "bottom-right", notify_show_cover: true,
                                     notify_origin: "both" })

    function make_page(values, width) {
        const all = Object.assign({}, stored, values || {})
        const window_state = windows.make(all)
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        const page = createTemporaryObject(page_component, stage.contentItem,
                                           { settings: host, window_state: window_state, width: width || 1182 })
        verify(page !== null)
        spy.target = null
        spy.signalName = "save_notification_settings"
        spy.target = host
        spy.clear()
        return { page: page, host: host, window_state: window_state }
    }

    // The record as sent: controls, duration, opacity, position, show cover, mode.
    function record(i) {
        const a = Array.from(spy.signalArguments[i])
        a[2] = Math.round(a[2] * 1000) / 1000
        return a
    }

    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "Spanish", english: false,
              expected: ["Configura el aspecto y comportamiento de los avisos, sin afectar al reproductor.",
                         "Activar notificaciones", "Estilo de notificación", "Solo información",
                         "Controles al pasar", "Siempre visibles", "Carátula · título · artista",
                         "Carátula · título · artista · controles", "Apariencia y comportamiento",
                         "Mostrar carátula", "Opacidad de la notificación", "80 %", "Duración", "3 s", "8 s",
                         "Duración personalizada (2–30 s)", "Mostrar notificaciones", "Manual", "Automático",
                         "Ambos", "Posición y vista previa", "Ubicación en pantalla", "Abajo a la derecha",
                         "La posición se aplica a las notificaciones de reproducción.", "Restablecer",
                         "Mostrar prueba"] },
            { tag: "English", english: true,
              expected: ["Customize playback notifications independently of the player.", "Enable notifications",
                         "Notification style", "Information only", "Controls on hover", "Always visible",
                         "Cover art · title · artist", "Cover art · title · artist · controls",
                         "Appearance and behavior", "Show cover art", "Notification opacity", "Duration",
                         "Custom duration (2–30 s)", "Show notifications", "Position and preview",
                         "Screen position", "Bottom right", "This position applies to playback notifications.",
                         "Reset", "Show test notification"] },
        ]
    }

    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page()
        const shown = texts_of(made.page)
        for (const text of data.expected)
            verify(shown.indexOf(text) >= 0, text)
    }

    // Each control writes its option onto the window first, then reports all six.
    function test_each_control_reports_the_whole_record_data() {
        return [
            { tag: "style card", item: "style_card_always", option: "notify_controls", value: "always",
              sent: ["always", 4, 0.8, "bottom-right", true, "both"] },
            { tag: "selected style card again", item: "style_card_hover", option: "notify_controls", value: "hover",
              sent: ["hover", 4, 0.8, "bottom-right", true, "both"] },
            { tag: "cover switch", item: "cover_switch", option: "notify_show_cover", value: false,
              sent: ["hover", 4, 0.8, "bottom-right", false, "both"] },
            { tag: "position", item: "position_top-center", option: "notify_position", value: "top-center",
              sent: ["hover", 4, 0.8, "top-center", true, "both"] },
            { tag: "position already chosen", item: "position_bottom-right", option: "notify_position",
              value: "bottom-right", sent: ["hover", 4, 0.8, "bottom-right", true, "both"] },
            { tag: "duration chip", item: "duration_chip_8", option: "notify_duration", value: 8,
              sent: ["hover", 8, 0.8, "bottom-right", true, "both"] },
            { tag: "mode chip", item: "mode_chip_manual", option: "notify_origin", value: "manual",
              sent: ["hover", 4, 0.8, "bottom-right", true, "manual"] },
        ]
    }

    function test_each_control_reports_the_whole_record(data) {
        const made = make_page()
        const item = child(made.page, data.item)
        if (data.item === "cover_switch")
            click(child(item, "switch_track"))
        else
            click(item)
        compare(made.window_state[data.option], data.value)
        compare(spy.count, 1)
        compare(record(0), data.sent)
    }

    function test_selection_follows_the_stored_options() {
        const made = make_page({ notify_controls: "sideways", notify_duration: 10 })
        for (const id of ["hidden", "hover", "always"])
            verify(!child(made.page, "style_card_" + id).selected, "an unknown style selects no card")
        for (const n of [3, 4, 5, 8])
            verify(!child(made.page, "duration_chip_" + n).selected, "10 s is none of the presets")
        compare(child(made.page, "duration_field").text, "10")
        made.window_state.notify_controls = "always"
        made.window_state.notify_duration = 5
        verify(child(made.page, "style_card_always").selected)
        verify(child(made.page, "duration_chip_5").selected)
        compare(child(made.page, "duration_field").text, "5")
        compare(spy.count, 0, "values from outside are not reported back")
    }

    function test_position_summary_data() {
        return [
            { tag: "bottom-right", position: "bottom-right", text: "Abajo a la derecha", cell: "position_bottom-right" },
            { tag: "top-center", position: "top-center", text: "Arriba al centro", cell: "position_top-center" },
            { tag: "top-center English", position: "top-center", text: "Top center", cell: "position_top-center",
              english: true },
            { tag: "bottom-left", position: "bottom-left", text: "Abajo a la izquierda", cell: "position_bottom-left" },
            { tag: "empty", position: "", text: "Abajo a la derecha", cell: "" },
            { tag: "unknown", position: "center", text: "Abajo a la derecha", cell: "" },
        ]
    }

    function test_position_summary(data) {
        test_language.set_english(data.english === true)
        const made = make_page({ notify_position: data.position })
        compare(child(made.page, "position_summary").text, data.text)
        for (const id of ["top-left", "top-center", "top-right", "bottom-left", "bottom-center", "bottom-right"])
            compare(child(made.page, "position_" + id).selected, "position_" + id === data.cell, id)
    }

    // A non-numeric text keeps the stored duration; a number is rounded and
    // kept within 2..30; only a real change is reported.
    function test_custom_duration_data() {
        return [
            { tag: "below range", typed: "1", stored: 2, sent: true },
            { tag: "above range", typed: "45", stored: 30, sent: true },
            { tag: "in range", typed: "12", stored: 12, sent: true },
            { tag: "rounds half away from zero", typed: "6.5", stored: 7, sent: true },
            { tag: "empty", typed: "", stored: 4, sent: false },
            { tag: "not a number", typed: "abc", stored: 4, sent: false },
            { tag: "number with letters", typed: "12abc", stored: 4, sent: false },
            { tag: "current value", typed: "4", stored: 4, sent: false },
        ]
    }

    function test_custom_duration(data) {
        const made = make_page()
        const field = child(made.page, "duration_field")
        stage.requestActivate()
        tryVerify(() => stage.active)
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus)
        field.text = data.typed
        keyClick(Qt.Key_Return)
        compare(made.window_state.notify_duration, data.stored)
        compare(field.text, String(data.stored), "the field shows the stored duration again")
        compare(spy.count, data.sent ? 1 : 0)
        if (data.sent)
            compare(record(0), ["hover", data.stored, 0.8, "bottom-right", true, "both"])
    }

    function test_opacity_text_data() {
        return [
            { tag: "0.8", opacity: 0.8, text: "80 %" },
            { tag: "half rounds up", opacity: 0.625, text: "63 %" },
            { tag: "0.5", opacity: 0.5, text: "50 %" },
            { tag: "below the slider from elsewhere", opacity: 0.3, text: "30 %" },
        ]
    }

    function test_opacity_text(data) {
        const made = make_page({ notify_opacity: data.opacity })
        compare(child(made.page, "opacity_percent").text, data.text)
    }

    function test_opacity_slider_reports_once_on_release() {
        const made = make_page()
        const slider = child(made.page, "opacity_slider")
        mousePress(slider, slider.width - 1, slider.height / 2)
        mouseMove(slider, slider.width / 2, slider.height / 2)
        compare(spy.count, 0, "nothing is reported while dragging")
        verify(made.window_state.notify_opacity < 0.8, "the window sees the opacity at once")
        mouseMove(slider, 1, slider.height / 2)
        mouseRelease(slider, 1, slider.height / 2)
        compare(spy.count, 1)
        compare(record(0), ["hover", 4, 0.5, "bottom-right", true, "both"])
        // A reset from elsewhere still moves the knob after the user dragged it.
        made.window_state.notify_opacity = 0.9
        compare(slider.value, 90)
        compare(child(made.page, "opacity_percent").text, "90 %")
    }

    // The slider steps by 1 %: wherever a click or a drag lands between two
    // marks, the window holds and the record sends a whole per cent, the one
    // the label shows.
    function test_opacity_slider_keeps_whole_per_cents() {
        const made = make_page()
        const slider = child(made.page, "opacity_slider")
        const y = slider.height / 2
        const whole = (opacity) => Math.abs(opacity * 100 - Math.round(opacity * 100)) < 1e-9
        const held = {}
        // Whole pixels, as a pointer's places are, three apart: about a third
        // of a mark, so most land between two marks.
        const end = Math.floor(slider.width) - 1
        mousePress(slider, end, y)
        for (let x = end; x > 0; x -= 3) {
            mouseMove(slider, x, y)
            const opacity = made.window_state.notify_opacity
            verify(whole(opacity), "dragged to " + x + ": " + opacity)
            compare(child(made.page, "opacity_percent").text, Math.round(opacity * 100) + " %")
            held[opacity] = true
        }
        // A move reaches the slider with the next frame.
        tryVerify(() => made.window_state.notify_opacity === 0.5, 5000, "the drag did not reach the slider's start")
        verify(Object.keys(held).length > 25, "the drag went through the per cents")
        mouseRelease(slider, Math.round(slider.width * 0.37), y)
        compare(spy.count, 1)
        const sent = spy.signalArguments[0][2]
        verify(whole(sent), "sent " + sent)
        compare(sent, made.window_state.notify_opacity)
        // A click between two marks, nearer the lower one by more than a pixel.
        for (let x = 2; x < slider.width; ++x) {
            const unstepped = slider.value_at(x)
            const above = unstepped - Math.floor(unstepped)
            if (above < 0.2 || above > 0.35)
                continue
            mouseClick(slider, x, y)
            compare(spy.count, 2)
            compare(spy.signalArguments[1][2], Math.floor(unstepped) / 100)
            return
        }
        fail("no place between two marks")
    }

    function test_cover_in_the_style_cards_data() {
        return [
            { tag: "cover and shown", has_cover: true, show: true, visible: true },
            { tag: "cover not shown", has_cover: true, show: false, visible: false },
            { tag: "no cover", has_cover: false, show: true, visible: false },
        ]
    }

    function test_cover_in_the_style_cards(data) {
        const made = make_page({ has_cover: data.has_cover, notify_show_cover: data.show })
        for (const id of ["hidden", "hover", "always"]) {
            const card = child(made.page, "style_card_" + id)
            compare(child(card, "style_cover").visible, data.visible, id)
            compare(child(card, "style_cover_placeholder").visible, !data.visible, "the placeholder takes the square")
        }
    }

    // The mock notice of each style: controls unless the style hides them,
    // the playing track or a sample one, and the caption and line as its name.
    function test_style_card_mock_notice() {
        const made = make_page()
        const hidden = child(made.page, "style_card_hidden")
        verify(!child(hidden, "style_controls").visible)
        verify(child(child(made.page, "style_card_hover"), "style_controls").visible)
        verify(child(child(made.page, "style_card_always"), "style_controls").visible)
        compare(hidden.Accessible.name, "Solo información. Carátula · título · artista")
        compare(hidden.height, 181)
        const sample_track = child(hidden, "style_track_line").text
        verify(sample_track !== "", "without a track a sample line shows")
        made.window_state.now_playing_title = "Song <b>one</b>"
        made.window_state.now_playing_artist = "Band"
        compare(child(hidden, "style_track_line").text, "Song <b>one</b>")
        compare(child(hidden, "style_track_line").textFormat, Text.PlainText)
        compare(child(hidden, "style_artist_line").text, "Band")
        made.window_state.now_playing_title = ""
        compare(child(hidden, "style_track_line").text, sample_track)
        const indicator_dot = child(child(made.page, "style_card_hover"), "style_indicator_dot")
        verify(indicator_dot.visible, "the chosen style shows its dot")
        verify(!child(hidden, "style_indicator_dot").visible)
    }

    // The chips share their row equally, 8 px in from each end at any size.
    function test_chips_share_their_row_data() {
        return [
            { tag: "80 %", scale: 80 },
            { tag: "100 %", scale: 100 },
            { tag: "150 %", scale: 150 },
        ]
    }

    function test_chips_share_their_row(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page({}, 1200)
        for (const row of [{ names: [3, 4, 5, 8], prefix: "duration_chip_" },
                           { names: ["manual", "automatic", "both"], prefix: "mode_chip_" }]) {
            const chips = row.names.map((n) => child(made.page, row.prefix + n))
            const first = chips[0]
            compare(first.x, 8)
            compare(first.y, 8)
            compare(first.height, Theme.px(26))
            const row_width = first.parent.width
            const last = chips[chips.length - 1]
            fuzzyCompare(last.x + last.width, row_width - 8, 0.01)
            for (const chip of chips)
                fuzzyCompare(chip.width, first.width, 0.01)
            fuzzyCompare(chips[1].x - (first.x + first.width), Theme.px(6), 0.01)
        }
        verify(!child(made.page, "duration_chip_3").selected)
        compare(child(made.page, "duration_chip_3").border.width, 0, "an unchosen chip has no border")
        verify(child(made.page, "duration_chip_4").selected)
        verify(child(made.page, "duration_chip_4").border.width > 0)
    }

    function test_duration_field_takes_digits_only() {
        const made = make_page()
        const field = child(made.page, "duration_field")
        stage.requestActivate()
        tryVerify(() => stage.active)
        mouseClick(field)
        tryVerify(() => field.activeFocus)
        compare(field.selectedText, "4", "entering the field selects its text")
        for (const key of ["a", "-", ".", " "])
            keySequence(key)
        compare(field.text, "4", "refused keys leave the text as it was")
        compare(field.selectedText, "4")
        keySequence("0")
        keySequence("8")
        compare(field.text, "08")
        keyClick(Qt.Key_Return)
        compare(made.window_state.notify_duration, 8)
        compare(field.text, "8")
        compare(spy.count, 1)
        keyClick(Qt.Key_Return)
        compare(spy.count, 1, "Enter again with the same value reports nothing")
    }

    function test_position_buttons_show_the_chosen_one() {
        const made = make_page({ notify_position: "top-center" })
        const chosen = child(made.page, "position_top-center")
        const other = child(made.page, "position_top-left")
        verify(chosen.selected)
        compare(chosen.border.color, Theme.accent)
        verify(!other.selected)
        verify(other.border.color !== Theme.accent)
        compare(child(made.page, "position_summary").text, "Arriba al centro")
        made.window_state.notify_position = "Top-Center"
        verify(!chosen.selected, "another letter case is no position")
    }

    // The footer buttons act on the pointer only; squeezed, they keep the
    // whole label in their tooltip.
    function test_footer_buttons_squeeze_and_keep_their_label() {
        const made = make_page({}, 200)
        const reset = child(made.page, "reset_notifications_button")
        const preview = child(made.page, "preview_notification_button")
        verify(!reset.activeFocusOnTab && !preview.activeFocusOnTab)
        verify(reset.width < reset.natural_width, "a narrow page squeezes the buttons")
        compare(reset.x, 8)
        fuzzyCompare(preview.x + preview.width, 192, 0.01)
        compare(child(preview, "button_tooltip").text, "Mostrar prueba")
        const wide = make_page({}, 900)
        const wide_reset = child(wide.page, "reset_notifications_button")
        compare(wide_reset.width, wide_reset.natural_width)
        compare(wide_reset.height, Theme.px(32))
    }

    function test_cards_stand_side_by_side_from_680_px_data() {
        return [
            { tag: "679 stacked", width: 679, scale: 100, side_by_side: false },
            { tag: "680 side by side", width: 680, scale: 100, side_by_side: true },
            { tag: "1019 at 150 % stacked", width: 1019, scale: 150, side_by_side: false },
            { tag: "1020 at 150 % side by side", width: 1020, scale: 150, side_by_side: true },
        ]
    }

    function test_cards_stand_side_by_side_from_680_px(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page({}, data.width)
        const appearance = child(made.page, "appearance_card")
        const position = child(made.page, "position_card")
        compare(position.y === 0, data.side_by_side)
        verify(appearance.height >= Theme.px(292) && position.height >= Theme.px(292))
        if (data.side_by_side)
            compare(appearance.width, (data.width - Theme.px(14)) / 2)
        else
            compare(position.y, appearance.height + Theme.px(14))
        const grid = child(made.page, "position_grid")
        compare(grid.width, Theme.px(150))
        compare(child(made.page, "position_top-left").width, Theme.px(40))
        const notes = child(made.page, "position_notes")
        fuzzyCompare(notes.y + notes.height / 2, grid.y + grid.height / 2, 0.5)
    }

    // Each element's colour in the classic light, classic dark, light and dark
    // looks, as the page's design gives them; a slot with a matching name but
    // another value shows here. The style card is the unselected "hidden" one.
    function test_colours_in_the_four_looks() {
        const muted = ["#625A73", "#BAA9CE", "#7889A1", "#92A8C2"]
        const label = ["#342B45", "#EAE0F5", "#324764", "#DBE8F9"]
        const border = ["#DED6E7", "#514163", "#DDE7F3", "#2A3D56"]
        const heading = ["#302640", "#F8F2FF", "#314867", "#D9E7F9"]
        const rows = [
            ["notifications_description", "color", muted],
            ["enable_label", "color", label],
            ["page_divider", "color", border],
            ["appearance_card", "border.color", border],
            ["position_card", "border.color", border],
            ["position_grid", "border.color", border],
            ["duration_box", "color", ["#EFF5F8", "#26213A", "#F0F4FA", "#1A2A3E"]],
            ["duration_box", "border.color", border],
            ["duration_unit", "color", muted],
            ["position_note", "color", muted],
            ["style_card_hidden", "border.color", border],
            ["style_card_hidden/style_indicator", "color", border],
            ["style_card_hidden/style_caption", "color", heading],
            ["style_card_hidden/style_track_line", "color", ["#291F3A", "#F8F2FF", "#291F3A", "#F8F2FF"]],
            ["style_card_always/style_control_pause", "color", ["#3D3650", "#EFE5FA", "#536785", "#DCE8F9"]],
        ]
        const made = make_page()
        const looks = [[true, false], [true, true], [false, false], [false, true]]
        for (let look = 0; look < looks.length; ++look) {
            Theme.classic_look = looks[look][0]
            Theme.dark_mode = looks[look][1]
            for (const row of rows) {
                let item = made.page
                for (const name of row[0].split("/"))
                    item = child(item, name)
                const path = row[1].split(".")
                const shown = path.length === 2 ? item[path[0]][path[1]] : item[path[0]]
                verify(Qt.colorEqual(shown, row[2][look]), row[0] + " " + row[1] + " in look " + look + ": " + shown)
            }
        }
    }

    function test_native_notices_note_follows_the_window() {
        const made = make_page()
        const note = child(made.page, "native_notices_note")
        verify(!note.visible)
        made.window_state.notice_backend_native = true
        verify(note.visible)
        compare(made.window_state.notify_position, "bottom-right")
    }

    function test_switch_and_buttons_send_their_requests() {
        const made = make_page({ notify_track_changes: false })
        let toggled = 0
        let actions = []
        made.host.toggle_track_notices.connect(() => toggled++)
        made.host.settings_action.connect((id) => actions.push(id))
        const enable = child(made.page, "enable_switch")
        verify(!enable.checked)
        click(child(enable, "switch_track"))
        compare(toggled, 1)
        verify(!enable.checked, "the switch waits for the window's answer")
        made.window_state.notify_track_changes = true
        verify(enable.checked)
        click(child(made.page, "reset_notifications_button"))
        click(child(made.page, "preview_notification_button"))
        compare(actions, [SettingsAction.ResetNotifications, SettingsAction.PreviewNotification])
        compare(spy.count, 0)
    }

    // Without a host the choice still lands on the window, and nothing fails.
    function test_page_without_a_host_keeps_the_choice_on_the_window() {
        const window_state = windows.make(stored)
        const page = createTemporaryObject(page_component, stage.contentItem, { window_state: window_state, width: 900 })
        click(child(page, "style_card_always"))
        compare(window_state.notify_controls, "always")
        verify(child(page, "style_card_always").selected)
        compare(child(page, "position_summary").text, "Abajo a la derecha")
    }
}
