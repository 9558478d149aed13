import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "PlayerBar"
    when: windowShown
    visible: true
    width: 420
    height: 1000

    Component {
        id: bar_component
        PlayerBar {
            panel_height: 980
            previous_shortcut: "Alt+J"
            play_pause_shortcut: "Space"
            next_shortcut: "Alt+L"
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy2 }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.transparent_mode = false
        VisualisationState.live_levels = false
        VisualisationState.rounded_live_levels = true
        VisualisationState.waveform = false
        VisualisationState.waveform_values = []
        VisualisationState.live_level_values = []
        spy.clear()
        spy.target = null
        spy2.clear()
        spy2.target = null
    }

    function make(props) {
        const bar = createTemporaryObject(bar_component, test_case, props || {})
        verify(bar !== null)
        return bar
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function exists(item, name) {
        const found = findChild(item, name)
        return found !== null && found.visible
    }

    // y of a cell inside the panel box.
    function box_y(bar, name) {
        return part(bar, name).mapToItem(part(bar, "panel_box"), 0, 0).y
    }

    function test_tooltips_follow_state() {
        const bar = make()
        compare(part(bar, "previous_button").tooltip, "Canción anterior (Alt+J)")
        compare(part(bar, "play_pause_button").tooltip, "Reproducir (Space)")
        compare(part(bar, "play_pause_button").icon_name, "play")
        compare(part(bar, "next_button").tooltip, "Canción siguiente (Alt+L)")
        compare(part(bar, "stop_button").tooltip, "Detener la canción")
        compare(part(bar, "shuffle_button").tooltip, "Activar reproducción aleatoria")
        compare(part(bar, "mute_button").tooltip, "Silenciar")
        compare(part(bar, "mute_button").icon_name, "volume")
        bar.is_playing = true
        bar.shuffle_on = true
        bar.muted = true
        bar.previous_shortcut = ""
        compare(part(bar, "play_pause_button").tooltip, "Pausar (Space)")
        compare(part(bar, "play_pause_button").icon_name, "pause")
        compare(part(bar, "shuffle_button").tooltip, "Desactivar reproducción aleatoria")
        compare(part(bar, "mute_button").tooltip, "Activar sonido")
        compare(part(bar, "mute_button").icon_name, "volume-mute")
        compare(part(bar, "previous_button").tooltip, "Canción anterior ()")
    }

    function test_repeat_reads_exact_status_data() {
        return [
            { tag: "track", status: "Repetir: pista", one: true },
            { tag: "off", status: "Repetir: no", one: false },
            { tag: "empty", status: "", one: false },
            { tag: "near miss", status: "Repetir: pista ", one: false },
        ]
    }

    function test_repeat_reads_exact_status(data) {
        const bar = make({ repeat_status: data.status })
        const repeat = part(bar, "repeat_button")
        compare(repeat.icon_name, data.one ? "repeat-one" : "repeat")
        compare(repeat.tooltip, data.one ? "Repetir pista (clic para desactivar)"
                                         : "Repetición desactivada (clic para repetir pista)")
        // A repeat that is on keeps the pressed fill without the pointer.
        compare(Qt.colorEqual(repeat.fill, Theme.surface_15), data.one)
    }

    function test_volume_text_data() {
        return [
            { tag: "0", volume: 0, text: "0%" },
            { tag: "0.8", volume: 0.8, text: "80%" },
            { tag: "1", volume: 1, text: "100%" },
            { tag: "half rounds up", volume: 0.125, text: "13%" },
        ]
    }

    function test_volume_text(data) {
        const bar = make({ volume: data.volume })
        compare(part(bar, "volume_text").text, data.text)
    }

    function test_enabled_rules_data() {
        return [
            { tag: "nothing", inputs: {}, on: ["shuffle_button", "play_pause_button", "repeat_button", "mute_button"] },
            { tag: "previous only", inputs: { has_previous: true },
              on: ["shuffle_button", "previous_button", "play_pause_button", "repeat_button", "mute_button"] },
            // One input at a time: a button that read another's input shows.
            { tag: "next only", inputs: { has_next: true },
              on: ["shuffle_button", "play_pause_button", "next_button", "repeat_button", "mute_button"] },
            { tag: "stop only", inputs: { can_stop: true },
              on: ["shuffle_button", "play_pause_button", "stop_button", "repeat_button", "mute_button"] },
            { tag: "all", inputs: { has_previous: true, has_next: true, can_stop: true },
              on: ["shuffle_button", "previous_button", "play_pause_button", "stop_button", "next_button",
                   "repeat_button", "mute_button"] },
            { tag: "busy", inputs: { has_previous: true, has_next: true, can_stop: true, transport_busy: true },
              on: ["mute_button"] },
        ]
    }

    function test_enabled_rules(data) {
        const bar = make(data.inputs)
        const all = ["shuffle_button", "previous_button", "play_pause_button", "stop_button", "next_button",
                     "repeat_button", "mute_button"]
        for (const name of all)
            compare(part(bar, name).button_enabled, data.on.indexOf(name) >= 0, name)
        // Disabled icons are dimmed, each after its own rule; play/pause
        // keeps its own colour.
        for (const name of ["shuffle_button", "previous_button", "stop_button", "next_button", "repeat_button"]) {
            const dimmed = data.on.indexOf(name) < 0
            verify(Qt.colorEqual(part(bar, name).icon_color, dimmed ? Theme.muted_2 : Theme.tint_5), name)
        }
        verify(Qt.colorEqual(part(bar, "play_pause_button").icon_color, Theme.on_accent))
    }

    function test_buttons_raise_callbacks_data() {
        return [
            { tag: "shuffle", control: "shuffle_button", callback: "toggle_shuffle" },
            { tag: "previous", control: "previous_button", callback: "previous_track" },
            { tag: "play", control: "play_pause_button", callback: "play_pause" },
            { tag: "stop", control: "stop_button", callback: "stop_playback" },
            { tag: "next", control: "next_button", callback: "next_track" },
            { tag: "repeat", control: "repeat_button", callback: "toggle_repeat" },
            { tag: "mute", control: "mute_button", callback: "toggle_mute" },
        ]
    }

    function test_buttons_raise_callbacks(data) {
        const bar = make({ has_next: true, has_previous: true, can_stop: true })
        spy.target = bar
        spy.signalName = data.callback
        const button = part(bar, data.control)
        mouseClick(button)
        compare(spy.count, 1)
        // A busy transport refuses clicks, except on the mute button.
        bar.transport_busy = true
        mouseClick(button)
        compare(spy.count, data.control === "mute_button" ? 2 : 1)
    }

    function test_hover_fills_data() {
        return [
            { tag: "previous enabled", control: "previous_button", inputs: { has_previous: true }, fill: "surface_1" },
            { tag: "previous disabled", control: "previous_button", inputs: {}, fill: "transparent" },
            { tag: "mute while busy", control: "mute_button", inputs: { transport_busy: true }, fill: "surface_1" },
            { tag: "shuffle off while busy", control: "shuffle_button", inputs: { transport_busy: true },
              fill: "transparent" },
            { tag: "shuffle on", control: "shuffle_button", inputs: { shuffle_on: true }, fill: "surface_15" },
            { tag: "play", control: "play_pause_button", inputs: {}, fill: "tint_1" },
            { tag: "play while busy", control: "play_pause_button", inputs: { transport_busy: true },
              fill: "player_accent" },
        ]
    }

    function test_hover_fills(data) {
        const bar = make(data.inputs)
        const button = part(bar, data.control)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
        const expected = data.fill === "transparent" ? Qt.rgba(0, 0, 0, 0) : Theme[data.fill]
        verify(Qt.colorEqual(button.fill, expected), String(button.fill))
        mouseMove(test_case, 1, 1)
    }

    function test_pressing_a_switched_on_shuffle_lightens_it() {
        const bar = make({ shuffle_on: true })
        const button = part(bar, "shuffle_button")
        mousePress(button)
        verify(Qt.colorEqual(button.fill, Theme.surface_1))
        mouseRelease(button)
        verify(Qt.colorEqual(button.fill, Theme.surface_15))
    }

    function test_volume_slider_drag() {
        const bar = make({ volume_percent: 50 })
        const slider = part(bar, "volume_slider")
        compare(slider.value, 50)
        compare(slider.maximum, 100)
        spy.target = bar
        spy.signalName = "set_volume"
        spy2.target = bar
        spy2.signalName = "volume_released"
        // The knob's centre maps the range: its left end is 0, the right 100.
        const k = slider.knob_size
        mousePress(slider, k / 2 + (slider.width - k) * 0.25, slider.height / 2)
        mouseMove(slider, k / 2 + (slider.width - k) * 0.75, slider.height / 2)
        mouseMove(slider, slider.width + 40, slider.height / 2)
        mouseRelease(slider, slider.width + 40, slider.height / 2)
        compare(spy.count, 3)
        fuzzyCompare(spy.signalArguments[0][0], 0.25, 1e-6)
        fuzzyCompare(spy.signalArguments[1][0], 0.75, 1e-6)
        compare(spy.signalArguments[2][0], 1)
        compare(spy2.count, 1)
        compare(spy2.signalArguments[0].length, 0)
        // The application's value still reaches the slider after a drag.
        bar.volume_percent = 30
        compare(slider.value, 30)
    }

    function test_volume_slider_keys_data() {
        return [
            { tag: "right", key: Qt.Key_Right, value: 51 },
            { tag: "up", key: Qt.Key_Up, value: 51 },
            { tag: "left", key: Qt.Key_Left, value: 49 },
            { tag: "down", key: Qt.Key_Down, value: 49 },
            { tag: "home", key: Qt.Key_Home, value: 0 },
            { tag: "end", key: Qt.Key_End, value: 100 },
        ]
    }

    function test_volume_slider_keys(data) {
        const bar = make({ volume_percent: 50 })
        const slider = part(bar, "volume_slider")
        slider.forceActiveFocus()
        spy.target = bar
        spy.signalName = "set_volume"
        spy2.target = bar
        spy2.signalName = "volume_released"
        keyClick(data.key)
        compare(slider.value, data.value)
        compare(spy.count, 1)
        fuzzyCompare(spy.signalArguments[0][0], data.value / 100, 1e-9)
        // The key's release ends the interaction.
        compare(spy2.count, 1)
        // A key the slider does not handle changes nothing.
        keyClick(Qt.Key_A)
        compare(spy.count, 1)
        compare(spy2.count, 1)
    }

    function test_volume_at_the_end_fires_no_change() {
        const bar = make({ volume_percent: 100 })
        const slider = part(bar, "volume_slider")
        slider.forceActiveFocus()
        spy.target = bar
        spy.signalName = "set_volume"
        spy2.target = bar
        spy2.signalName = "volume_released"
        keyClick(Qt.Key_Right)
        compare(spy.count, 0)
        compare(spy2.count, 1)
    }

    function test_seek_slider_settings_data() {
        return [
            { tag: "no duration", duration: 0, maximum: 1 },
            { tag: "three minutes", duration: 180, maximum: 180 },
        ]
    }

    function test_seek_slider_settings(data) {
        const bar = make({ duration_seconds: data.duration, seek_value: 0.5 })
        const slider = part(bar, "seek_slider")
        compare(slider.maximum, data.maximum)
        compare(slider.value, 0.5)
        compare(slider.label, "Posición de la canción")
    }

    function test_seek_enabled_data() {
        return [
            { tag: "all", can_seek: true, can_stop: true, busy: false, enabled: true },
            { tag: "not seekable", can_seek: false, can_stop: true, busy: false, enabled: false },
            { tag: "nothing loaded", can_seek: true, can_stop: false, busy: false, enabled: false },
            { tag: "busy", can_seek: true, can_stop: true, busy: true, enabled: false },
        ]
    }

    function test_seek_enabled(data) {
        const bar = make({ duration_seconds: 200, can_seek: data.can_seek, can_stop: data.can_stop,
                           transport_busy: data.busy })
        const slider = part(bar, "seek_slider")
        compare(slider.enabled, data.enabled)
        spy.target = bar
        spy.signalName = "seek_to"
        mouseClick(slider, slider.width / 2, slider.height / 2)
        compare(spy.count, data.enabled ? 1 : 0)
    }

    function test_seek_drag_marks_seeking_and_seeks_on_release() {
        const bar = make({ duration_seconds: 200, can_seek: true, can_stop: true })
        const slider = part(bar, "seek_slider")
        spy.target = bar
        spy.signalName = "seek_to"
        const k = slider.knob_size
        mousePress(slider, k / 2, slider.height / 2)
        // Pressing at the start changes nothing yet.
        compare(bar.is_seeking, false)
        mouseMove(slider, k / 2 + (slider.width - k) * 0.5, slider.height / 2)
        compare(bar.is_seeking, true)
        compare(spy.count, 0)
        mouseRelease(slider, slider.width - 1, slider.height / 2)
        compare(bar.is_seeking, false)
        compare(spy.count, 1)
        // The release position is not used: the value of the last move is.
        fuzzyCompare(spy.signalArguments[0][0], 100, 1e-6)
    }

    function test_seek_area_with_and_without_waveform_data() {
        return [
            { tag: "plain", waveform: false, height: 16, bars: 0 },
            { tag: "waveform", waveform: true, height: 30, bars: 4 },
        ]
    }

    function test_seek_area_with_and_without_waveform(data) {
        VisualisationState.waveform_values = [0.1, 0.5, 1, 0.2]
        VisualisationState.waveform = data.waveform
        const bar = make({ duration_seconds: 10, seek_value: 5 })
        const slider = part(bar, "seek_slider")
        compare(slider.height, data.height)
        compare(slider.bar_count, data.bars)
        compare(part(slider, "slider_knob").visible, !data.waveform)
        compare(part(slider, "slider_track").visible, !data.waveform)
        // Slider and time row stay centred together in the 74 px card.
        const top = slider.y
        const bottom = 74 - (part(bar, "time_row").y + 17)
        fuzzyCompare(top, bottom, 1e-6)
        if (data.waveform) {
            // Bars up to the value take the fill colour, the others the track's.
            const bars = part(slider, "slider_bars")
            verify(Qt.colorEqual(bars.itemAt(2).color, slider.fill_color))
            verify(Qt.colorEqual(bars.itemAt(3).color, slider.track_color))
            fuzzyCompare(bars.itemAt(2).height, 30, 1e-6)
        }
    }

    function test_title_and_second_line_data() {
        return [
            { tag: "nothing", title: "", artist: "Ana", status: PlaybackStatus.Paused, failure: "",
              shown: "Nada en reproducción", line: "Abre pistas locales al iniciar" },
            { tag: "artist", title: "Song", artist: "Ana", status: PlaybackStatus.Paused, failure: "", shown: "Song",
              line: "Ana · En pausa" },
            { tag: "no artist", title: "Song", artist: "", status: PlaybackStatus.Paused, failure: "", shown: "Song",
              line: "En pausa" },
            { tag: "failed", title: "Song", artist: "Ana", status: PlaybackStatus.Failed,
              failure: "No se pudo abrir el archivo de audio", shown: "Song",
              line: "Ana · No se pudo abrir el archivo de audio" },
        ]
    }

    function test_title_and_second_line(data) {
        const bar = make({ now_playing_title: data.title, now_playing_artist: data.artist,
                           playback_status: data.status, playback_failure: data.failure })
        compare(part(bar, "still_title").text, data.shown)
        compare(part(bar, "second_line").text, data.line)
    }

    function test_title_scrolls_only_when_it_overflows_while_playing_data() {
        return [
            { tag: "short, playing", title: "Hi", playing: true, visible: true, scrolls: false },
            { tag: "long, paused", title: "A very long title that never fits in the strip", playing: false,
              visible: true, scrolls: false },
            { tag: "long, playing", title: "A very long title that never fits in the strip", playing: true,
              visible: true, scrolls: true },
            { tag: "long, hidden window", title: "A very long title that never fits in the strip", playing: true,
              visible: false, scrolls: false },
        ]
    }

    function test_title_scrolls_only_when_it_overflows_while_playing(data) {
        const bar = make({ now_playing_title: data.title, is_playing: data.playing, window_visible: data.visible,
                           marquee_clock: 2 })
        compare(exists(bar, "scrolling_title"), data.scrolls)
        compare(exists(bar, "still_title"), !data.scrolls)
        if (data.scrolls) {
            const scrolling = part(bar, "scrolling_title")
            compare(scrolling.text, data.title + "   |   " + data.title + "   |   ")
            compare(scrolling.Accessible.name, data.title)
            verify(bar.marquee_offset > 0)
        } else {
            compare(bar.marquee_offset, 0)
        }
    }

    function test_marquee_clock() {
        const title = "A very long title that never fits in the strip"
        const bar = make({ now_playing_title: title, is_playing: true, marquee_clock: 0.5 })
        const unit = bar.marquee_unit_width
        const period = Math.max(unit / 30, 1.2)
        fuzzyCompare(bar.marquee_period, period, 1e-9)
        // Still for the first 0.9 s, then 30 px per second, back to 0 after a unit.
        compare(bar.marquee_offset, 0)
        bar.marquee_clock = 0.9 + 1
        fuzzyCompare(bar.marquee_offset, 30, 1e-6)
        bar.marquee_clock = 0.9 + period + 0.5
        fuzzyCompare(bar.marquee_offset, 15, 1e-6)
        compare(part(bar, "scrolling_title").x, -bar.marquee_offset)
    }

    // A new title, a pause and resume, or the window hidden and shown
    // again start the scrolling over from the clock's reading at that
    // moment; the same title again, or the values the bar starts with, do
    // not.
    function test_marquee_restarts_data() {
        const long_title = "A very long title that never fits in the strip"
        return [
            { tag: "new track", change: bar => { bar.now_playing_title = long_title + " (live)" }, restarts: true },
            { tag: "same title again", change: bar => { bar.now_playing_title = long_title }, restarts: false },
            { tag: "pause and resume", change: bar => { bar.is_playing = false; bar.is_playing = true }, restarts: true },
            { tag: "window hidden and shown",
              change: bar => { bar.window_visible = false; bar.window_visible = true }, restarts: true },
        ]
    }

    function test_marquee_restarts(data) {
        const bar = make({ now_playing_title: "A very long title that never fits in the strip", is_playing: true,
                           marquee_clock: 5 })
        const period = bar.marquee_period
        verify(period > 2)
        fuzzyCompare(bar.marquee_offset, (5 - 0.9) % period / period * bar.marquee_unit_width, 1e-6)
        bar.marquee_clock = 6
        data.change(bar)
        bar.marquee_clock = 6.5
        const before_restart = (6.5 - 0.9) % bar.marquee_period / bar.marquee_period * bar.marquee_unit_width
        fuzzyCompare(bar.marquee_offset, data.restarts ? 0 : before_restart, 1e-6)
        // The new pass waits its 0.9 s, then moves at 30 px per second.
        bar.marquee_clock = 6 + 0.9 + 1
        if (data.restarts)
            fuzzyCompare(bar.marquee_offset, 30, 1e-6)
    }

    function test_cover_or_placeholder() {
        const bar = make()
        verify(exists(bar, "cover_placeholder"))
        verify(!exists(bar, "cover_image"))
        const placeholder = part(bar, "cover_placeholder")
        fuzzyCompare(placeholder.y, 65, 1e-6)
        fuzzyCompare(placeholder.width, 55, 1e-6)
        bar.has_cover = true
        verify(exists(bar, "cover_image"))
        verify(!exists(bar, "cover_placeholder"))
    }

    Component {
        id: wide_picture
        Rectangle { width: 100; height: 50; color: "#FF0000" }
    }

    function test_wide_cover_is_letterboxed() {
        const picture = createTemporaryObject(wide_picture, test_case)
        // The grab result lives only as long as its callback.
        let grabbed = null
        picture.grabToImage((result) => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        const bar = make({ panel_width: 280, has_cover: true })
        bar.cover_image = grabbed
        compare(part(bar, "cover_image").has_image, true)
        const frame = part(bar, "cover_frame")
        waitForRendering(frame)
        const shot = grabImage(frame)
        // 244 px wide: the picture takes 244 x 122 in the middle of the 185 px box.
        const inside = shot.pixel(122, 92)
        const above = shot.pixel(122, 20)
        const below = shot.pixel(122, 175)
        verify(Qt.colorEqual(inside, "#FF0000"), inside)
        verify(Qt.colorEqual(above, Theme.surface_3), above)
        verify(Qt.colorEqual(below, Theme.surface_3), below)
    }

    Component {
        id: frame_shaped_picture
        Rectangle { width: 244; height: 185; color: "#FF0000" }
    }

    // A cover of the frame's own proportions fills it and is cut by its
    // rounded corners; a letterboxed one keeps its square corners.
    function test_cover_is_cut_by_the_rounded_frame() {
        const picture = createTemporaryObject(frame_shaped_picture, test_case)
        let grabbed = null
        picture.grabToImage((result) => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        picture.visible = false
        const bar = make({ panel_width: 280, has_cover: true })
        bar.cover_image = grabbed
        const frame = part(bar, "cover_frame")
        waitForRendering(frame)
        // Read in the window, where the frame's corners show what lies behind.
        const shot = grabImage(test_case)
        const origin = frame.mapToItem(test_case, 0, 0)
        const at = (x, y) => shot.pixel(origin.x + x, origin.y + y)
        verify(Qt.colorEqual(at(122, 92), "#FF0000"))
        for (const corner of [[0, 0], [243, 0], [0, 184], [243, 184]]) {
            const colour = at(corner[0], corner[1])
            verify(Qt.colorEqual(colour, Theme.surface_16), corner + " " + colour)
        }
        // Just inside the rounding the picture shows.
        verify(Qt.colorEqual(at(5, 5), "#FF0000"))
        verify(Qt.colorEqual(at(0, 20), "#FF0000"))
    }

    function test_playing_list_row() {
        const bar = make()
        verify(!exists(bar, "playing_list_row"))
        const seek_y = box_y(bar, "seek_area")
        bar.playing_list_name = "Mix"
        const row = part(bar, "playing_list_row")
        compare(part(row, "source_text").text, "Desde: Mix")
        compare(part(row, "source_text").textFormat, Text.PlainText)
        // Every cell below the row moves by its height plus the spacing.
        tryVerify(() => Math.abs(box_y(bar, "seek_area") - (seek_y + 29 + 4)) < 1e-6)
        const link = part(row, "playing_list_link")
        fuzzyCompare(link.x + link.width, row.width, 1e-6)
        fuzzyCompare(link.x - part(row, "source_text").width, 8, 1e-6)
        spy.target = bar
        spy.signalName = "open_playing_list"
        mouseClick(link)
        mouseClick(link)
        compare(spy.count, 2)
        bar.playing_list_name = ""
        verify(!exists(bar, "playing_list_row"))
        tryVerify(() => Math.abs(box_y(bar, "seek_area") - seek_y) < 1e-6)
    }

    function test_playing_list_row_keeps_link_width() {
        const bar = make({ playing_list_name: "A playlist with a name far too long to fit in the row at all" })
        const row = part(bar, "playing_list_row")
        const link = part(row, "playing_list_link")
        const full = link.width
        fuzzyCompare(link.x + link.width, row.width, 1e-6)
        bar.panel_width = 100
        fuzzyCompare(link.width, full, 1e-6)
        compare(part(row, "source_text").width, 0)
    }

    // The link shows its whole label in either language at every interface
    // size, however long the playlist's name.
    function test_playing_list_link_label_is_whole_data() {
        const rows = []
        for (const english of [false, true]) {
            for (const size of [80, 100, 150])
                rows.push({ tag: (english ? "en " : "es ") + size, english: english, size: size })
        }
        return rows
    }
    function test_playing_list_link_label_is_whole(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size
        const bar = make({ playing_list_name: "Una lista con un nombre demasiado largo para la fila" })
        const label = part(part(bar, "playing_list_row"), "link_label")
        compare(label.text, data.english ? "Open playlist ↗" : "Abrir PlayList ↗")
        verify(!label.truncated, label.width + " px for " + label.implicitWidth)
        verify(label.width >= label.implicitWidth)
        const link = part(bar, "playing_list_link")
        fuzzyCompare(link.width, label.implicitWidth + 2 * 10 * data.size / 100, 1e-6)
    }

    function test_live_level_cells_data() {
        return [ { tag: "off", on: false }, { tag: "on", on: true } ]
    }

    function test_live_level_cells(data) {
        VisualisationState.live_levels = data.on
        const bar = make()
        compare(exists(bar, "live_level_label"), data.on)
        compare(exists(bar, "live_level_meter"), data.on)
        compare(exists(bar, "live_level_spacer"), !data.on)
        const volume_bottom = box_y(bar, "volume_row") + 26
        const separator = box_y(bar, "queue_separator")
        fuzzyCompare(separator - volume_bottom, data.on ? 4 + 18 + 4 + 79 + 4 : 4 + 8 + 4, 1e-6)
        if (data.on)
            compare(part(bar, "live_level_label").text, "Sonido en vivo")
    }

    function test_live_level_bars() {
        const values = []
        for (let i = 0; i < 32; ++i)
            values.push(i === 0 ? 0 : (i === 31 ? 1 : 0.5))
        VisualisationState.live_level_values = values
        VisualisationState.live_levels = true
        const bar = make({ panel_width: 280 })
        const meter = part(bar, "live_level_meter")
        compare(meter.width, 244)
        const bars = part(meter, "level_bars")
        compare(bars.count, 32)
        const first = bars.itemAt(0)
        fuzzyCompare(first.width, 4.69, 1e-6)
        fuzzyCompare(first.x, 11.155, 1e-6)
        // Value 0 stands 2 px high on the line 12 px above the foot; 1 reaches 8 px from the top.
        tryCompare(first, "height", 2)
        tryCompare(first, "y", 65)
        tryCompare(bars.itemAt(31), "height", 59)
        tryCompare(bars.itemAt(31), "y", 8)
        // Nothing plays: every bar is muted; playing: colours run from left to right.
        verify(Qt.colorEqual(first.color, Theme.surface_5))
        bar.is_playing = true
        verify(Qt.colorEqual(first.color, "#83C7F7"))
        verify(Qt.colorEqual(bars.itemAt(31).color, "#E3A0EE"))
        // Square bars are narrower and have no rounding.
        VisualisationState.rounded_live_levels = false
        fuzzyCompare(first.width, 3.85, 1e-6)
        compare(first.radius, 0)
    }

    function test_live_level_bar_never_thinner_than_a_pixel() {
        VisualisationState.live_level_values = [0.5, 0.5, 0.5, 0.5]
        VisualisationState.live_levels = true
        const bar = make()
        const meter = part(bar, "live_level_meter")
        meter.width = 22
        compare(part(meter, "level_bars").itemAt(0).width, 1)
    }

    function test_queue_panel_callbacks_are_forwarded() {
        const bar = make({ queue_length: 0 })
        const panel = part(bar, "queue_side_panel")
        const cases = [
            ["view_queue", [], "open_queue_view"],
            ["request_page", [1], "queue_page"],
            ["play_position", [4], "queue_play_row"],
            ["step_selection", [-1, true], "queue_move_row"],
            ["remove_position", [7], "queue_remove_row"],
            ["drop_row", ["/a.mp3", "/b.mp3", true], "queue_reorder"],
        ]
        for (const c of cases) {
            spy.clear()
            spy.target = bar
            spy.signalName = c[2]
            panel[c[0]](...c[1])
            compare(spy.count, 1, c[2])
            compare(spy.signalArguments[0].length, c[1].length, c[2])
            for (let i = 0; i < c[1].length; ++i)
                compare(spy.signalArguments[0][i], c[1][i], c[2])
        }
        // The panel takes the height that the cells above leave, down to the padding.
        fuzzyCompare(box_y(bar, "queue_side_panel") + panel.height, bar.box_height - 10, 1e-6)
    }

    function test_queue_panel_state_follows_the_window_data() {
        return [
            { tag: "scroll", input: "queue_scroll", member: "scroll_y", edited: "queue_scroll_edited",
              from_window: -50, from_panel: -80 },
            { tag: "selection", input: "queue_selected_path", member: "selected_key",
              edited: "queue_selected_path_edited", from_window: "/a.mp3", from_panel: "/b.mp3" },
            { tag: "keyboard navigation", input: "queue_keyboard_nav", member: "keyboard_nav_active",
              edited: "queue_keyboard_nav_edited", from_window: true, from_panel: false },
        ]
    }

    function test_queue_panel_state_follows_the_window(data) {
        const bar = make()
        const panel = part(bar, "queue_side_panel")
        spy.target = bar
        spy.signalName = data.edited
        bar[data.input] = data.from_window
        compare(panel[data.member], data.from_window)
        compare(spy.count, 0)
        panel[data.member] = data.from_panel
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.from_panel)
        // The window's next value still reaches the panel.
        bar[data.input] = data.from_panel
        bar[data.input] = data.from_window
        compare(panel[data.member], data.from_window)
    }

    function test_tooltip_opens_on_a_disabled_button() {
        const bar = make()
        const button = part(bar, "next_button")
        compare(button.button_enabled, false)
        const trigger = part(button, "tooltip_trigger")
        mouseMove(button, 5, 5)
        tryCompare(trigger, "shown", true, 2000)
        compare(trigger.popup_item.text, "Canción siguiente (Alt+L)")
        bar.has_next = true
        bar.next_shortcut = "Alt+N"
        compare(trigger.popup_item.text, "Canción siguiente (Alt+N)")
        mouseMove(test_case, 1, 1)
        tryCompare(trigger, "shown", false)
    }

    function test_english_texts() {
        test_language.set_english(true)
        VisualisationState.live_levels = true
        const bar = make({ playing_list_name: "Mix" })
        compare(part(bar, "still_title").text, "Nothing playing")
        compare(part(bar, "second_line").text, "Open local tracks on startup")
        compare(part(bar, "previous_button").tooltip, "Previous track (Alt+J)")
        compare(part(bar, "play_pause_button").tooltip, "Play (Space)")
        compare(part(bar, "stop_button").tooltip, "Stop playback")
        compare(part(bar, "next_button").tooltip, "Next track (Alt+L)")
        compare(part(bar, "shuffle_button").tooltip, "Turn shuffle on")
        compare(part(bar, "repeat_button").tooltip, "Repeat off (click to repeat track)")
        compare(part(bar, "mute_button").tooltip, "Mute")
        compare(part(bar, "source_text").text, "From: Mix")
        compare(part(bar, "link_label").text, "Open playlist ↗")
        compare(part(bar, "live_level_label").text, "Live audio")
        compare(part(bar, "seek_slider").label, "Track position")
        compare(part(bar, "volume_slider").label, "Volume")
        // The status reaches the second line through the label table.
        bar.now_playing_title = "Song"
        bar.playback_status = PlaybackStatus.Paused
        compare(part(bar, "second_line").text, "Paused")
        bar.playback_failure = "No se pudo abrir el archivo de audio"
        bar.playback_status = PlaybackStatus.Failed
        compare(part(bar, "second_line").text, "Could not open the audio file")
        bar.is_playing = true
        bar.shuffle_on = true
        bar.muted = true
        bar.repeat_status = "Repetir: pista"
        compare(part(bar, "play_pause_button").tooltip, "Pause (Space)")
        compare(part(bar, "shuffle_button").tooltip, "Turn shuffle off")
        compare(part(bar, "mute_button").tooltip, "Unmute")
        compare(part(bar, "repeat_button").tooltip, "Repeat track (click to turn off)")
    }

    function test_outside_text_is_plain() {
        const bar = make({ now_playing_title: "<b>x</b>", now_playing_artist: "<i>y</i>",
                           playing_list_name: "<u>z</u>" })
        for (const name of ["still_title", "second_line", "source_text"])
            compare(part(bar, name).textFormat, Text.PlainText, name)
    }

    function test_transparent_theme_uses_gradients() {
        const bar = make()
        verify(!part(bar, "panel_box").gradient)
        Theme.transparent_mode = true
        verify(part(bar, "panel_box").gradient !== null)
        verify(part(bar, "seek_area").gradient !== null)
    }

    function test_geometry_data() {
        return [
            { tag: "80", percent: 80, s: 0.8 },
            { tag: "100", percent: 100, s: 1 },
            { tag: "150", percent: 150, s: 1.5 },
            { tag: "200 clamps to 150", percent: 200, s: 1.5 },
            { tag: "60 clamps to 80", percent: 60, s: 0.8 },
        ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const bar = make({ panel_width: 280 * data.s })
        const s = data.s
        fuzzyCompare(part(bar, "panel_box").width, 264 * s, 1e-4)
        fuzzyCompare(bar.inner_width, 244 * s, 1e-4)
        fuzzyCompare(part(bar, "cover_frame").height, 185 * s, 1e-4)
        fuzzyCompare(part(bar, "play_pause_button").width, 36 * s, 1e-4)
        fuzzyCompare(part(bar, "next_button").width, 28 * s, 1e-4)
        fuzzyCompare(part(bar, "mute_button").height, 26 * s, 1e-4)
        fuzzyCompare(part(bar, "seek_area").height, 74 * s, 1e-4)
        fuzzyCompare(part(bar, "seek_slider").width, 228 * s, 1e-4)
        // Cells start 10 px down and are 4 px apart.
        fuzzyCompare(box_y(bar, "cover_frame"), 10 * s, 1e-4)
        fuzzyCompare(box_y(bar, "title_strip"), (10 + 185 + 4) * s, 1e-4)
        // The padding of the transport and volume rows does not scale.
        fuzzyCompare(part(bar, "mute_button").x, 8, 1e-6)
        fuzzyCompare(part(bar, "mute_button").y, 8, 1e-6)
        const volume_text = part(bar, "volume_text")
        fuzzyCompare(volume_text.x + volume_text.width, 244 * s - 8, 1e-4)
        // The transport group is centred between the unscaled paddings, 8 px down.
        const row = part(bar, "transport_row")
        const first = part(bar, "shuffle_button").mapToItem(row, 0, 0)
        const last = part(bar, "repeat_button").mapToItem(row, 0, 0)
        fuzzyCompare(first.y, 8, 1e-6)
        fuzzyCompare(first.x - 8, 244 * s - 8 - (last.x + 28 * s), 1e-4)
        fuzzyCompare(last.x + 28 * s - first.x, (5 * 28 + 36 + 5 * 6) * s, 1e-4)
    }
}
