import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "MiniPlayer"
    when: windowShown
    visible: true
    width: 600
    height: 200

    Component {
        id: panel_component
        MiniPlayerPanel {
            width: Theme.px(368)
            height: Theme.px(74)
            title: "Canción"
            position_text: "01:05"
            duration_text: "03:20"
            duration: 200
            has_track: true
            seekable: true
            has_previous: true
            has_next: true
        }
    }

    Component {
        id: volume_component
        VolumeControl {
            x: 10
            y: 10
            width: Theme.px(102)
            height: Theme.px(37)
        }
    }

    Component {
        id: window_component
        CompactPlayerWindow {}
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    SignalSpy { id: seek_spy; signalName: "seek" }
    SignalSpy { id: volume_spy; signalName: "volume_changed" }
    SignalSpy { id: commit_spy; signalName: "volume_committed" }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        Theme.deep_dark = false
        test_language.set_english(false)
        seek_spy.clear()
        volume_spy.clear()
        commit_spy.clear()
    }

    // The first item under `item` (itself included) with that object name,
    // repeated delegates too.
    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found !== null)
                return found
        }
        return null
    }

    function part(item, name) {
        const found = find(item, name)
        verify(found !== null, name)
        return found
    }

    function make_panel(props) {
        const panel = createTemporaryObject(panel_component, test_case, props || {})
        verify(panel !== null)
        seek_spy.target = panel
        return panel
    }

    function make_volume(volume) {
        const control = createTemporaryObject(volume_component, test_case, { volume: volume })
        verify(control !== null)
        volume_spy.target = control
        commit_spy.target = control
        return control
    }

    function box(panel, name) {
        const item = part(panel, name)
        const at = item.mapToItem(panel, 0, 0)
        return [at.x, at.y, item.width, item.height]
    }

    function fuzzy(actual, expected, tag) {
        for (let i = 0; i < expected.length; ++i)
            fuzzyCompare(actual[i], expected[i], 0.01, tag + " [" + i + "]")
    }

    // ---- Panel ----

    function test_layout_data() {
        return [
            { tag: "100 %", percent: 100, k: 1 },
            { tag: "200 % counts as 150 %", percent: 200, k: 1.5 },
            { tag: "50 % counts as 80 %", percent: 50, k: 0.8 },
        ]
    }

    function test_layout(data) {
        Theme.interface_scale_percent = data.percent
        const panel = make_panel()
        const k = data.k
        fuzzy([panel.width, panel.height], [368 * k, 74 * k], "panel")
        fuzzy(box(panel, "cover_box"), [8 * k, 14 * k, 46 * k, 46 * k], "cover")
        fuzzy(box(panel, "title_strip"), [62 * k, 6 * k, 175 * k, 17 * k], "title")
        fuzzy(box(panel, "progress_strip"), [62 * k, 56 * k, 175 * k, 12 * k], "progress")
        const buttons = ["shuffle_button", "previous_button", "play_button", "next_button", "close_button"]
        const xs = [254, 275, 297, 321, 345]
        for (let i = 0; i < buttons.length; ++i)
            fuzzyCompare(box(panel, buttons[i])[0], xs[i] * k, 0.01, buttons[i])
        fuzzy(box(panel, "volume_control"), [254 * k, 37 * k, 102 * k, 37 * k], "volume")
        // The icons are centred in their buttons, the previous one 12 px.
        const previous_icon = part(part(panel, "previous_button"), "button_icon")
        fuzzy([previous_icon.x, previous_icon.y, previous_icon.width], [4 * k, 4 * k, 12 * k], "previous icon")
        const close_icon = part(part(panel, "close_button"), "button_icon")
        fuzzy([close_icon.x, close_icon.y, close_icon.width, close_icon.height], [4 * k, 4 * k, 9 * k, 12 * k],
              "close icon")
    }

    function test_framed_panel_has_a_narrower_text_column() {
        const panel = make_panel()
        panel.width = Theme.px(364)
        panel.height = Theme.px(70)
        compare(panel.text_column_width, 171)
        compare(box(panel, "title_strip")[2], 171)
    }

    function test_title_scroll_time_data() {
        return [
            { tag: "fits: still", overflow: 0, time: 600 },
            { tag: "1 px too wide: raised to 0.6 s", overflow: 1, time: 600 },
            { tag: "320 px: 10 s", overflow: 320, time: 10000 },
            { tag: "700 px too wide: capped at 20 s", overflow: 700, time: 20000 },
        ]
    }

    function test_title_scroll_time(data) {
        const panel = make_panel({ shown: true, playing: true, title: "Un título cualquiera" })
        // The column is narrowed until the title is `overflow` px too wide.
        panel.width = panel.title_natural_width + 193 - data.overflow
        fuzzyCompare(panel.title_overflow, data.overflow, 0.01)
        compare(panel.title_scroll_time, data.time)
        compare(panel.title_scrolls, data.overflow > 0)
    }

    function test_title_cycle_rests_moves_and_returns() {
        const panel = make_panel({ shown: true, playing: true })
        let title = "Una canción con un título larguísimo que no cabe"
        while (panel.title_overflow < 64) {
            title += " otra vez"
            panel.title = title
        }
        const ov = panel.title_overflow
        const t = panel.title_scroll_time
        const start = panel.title_scroll_start
        // On the nearest whole pixel at the window's scale of 1.
        compare(panel.title_offset_at(start + 1799), 0)
        compare(panel.title_offset_at(start + 1800 + t / 2), Math.round(-ov / 2))
        compare(panel.title_offset_at(start + 1800 + t + 500), Math.round(-ov))
        compare(panel.title_offset_at(start + 2800 + t + t / 4), Math.round(-ov * 0.75))
        // A whole period later it rests at the start again.
        compare(panel.title_offset_at(start + 2 * t + 2800 + 100), 0)
        // Paused or hidden, the title stands still at its start.
        panel.playing = false
        compare(panel.title_offset_at(start + 1800 + t), 0)
        compare(panel.title_offset, 0)
        panel.playing = true
        panel.shown = false
        compare(panel.title_offset, 0)
        // A new title starts the cycle again from its rest.
        panel.shown = true
        const before = panel.title_scroll_start
        wait(5)
        panel.title = title + "!"
        verify(panel.title_scroll_start > before)
    }

    function test_title_moves_by_whole_device_pixels_and_the_clock_waits_for_each_data() {
        return [
            { tag: "scale 1, a long title", scale: 1, size: 100, overflow: 150 },
            { tag: "scale 2, a long title", scale: 2, size: 100, overflow: 150 },
            { tag: "scale 1.5 at 150 %", scale: 1.5, size: 150, overflow: 150 },
            { tag: "scale 2, 5 px too wide: slower than 32 px/s", scale: 2, size: 100, overflow: 5 },
        ]
    }

    // The title's own clock through one whole cycle, from `start`: how often
    // it ticks and where each tick puts the title.
    function own_clock_cycle(panel, scale) {
        const ov = panel.title_overflow
        const start = panel.title_scroll_start
        const period = 2 * panel.title_scroll_time + 2800
        let now = start
        let last = panel.title_offset_at(now)
        const cycle = { ticks: 0, moves: 0, lowest: 0 }
        while (now < start + period) {
            const wait = panel.title_wait_at(now)
            const h = panel.title_phase_at(now)
            const moving = (h >= 1800 && h < 1800 + panel.title_scroll_time) || h >= 2800 + panel.title_scroll_time
            verify(moving ? wait >= 80 : wait > 0, "a wait of " + wait + " ms at " + h)
            now += wait
            ++cycle.ticks
            const offset = panel.title_offset_at(now)
            fuzzyCompare(offset * scale, Math.round(offset * scale), 1e-9)
            if (offset !== last)
                ++cycle.moves
            // Short of either end, where a pass ends with what is left.
            if (moving && offset !== last && offset < 0 && Math.abs(offset) < ov - 1 / scale)
                verify(Math.abs(offset - last) * scale >= 2 - 1e-9, "a step of " + (offset - last) + " at " + h)
            cycle.lowest = Math.min(cycle.lowest, offset)
            last = offset
        }
        return cycle
    }

    // The clock ticks at each rest's end and, while the title moves, every
    // 80 ms or, for a slow title, once it is two device pixels further:
    // every tick but those at the turns moves it, by at least two device
    // pixels.
    function test_title_moves_by_whole_device_pixels_and_the_clock_waits_for_each(data) {
        Theme.interface_scale_percent = data.size
        const panel = make_panel({ shown: true, playing: true, title: "Un título cualquiera", device_scale: data.scale })
        panel.width = panel.title_natural_width + Theme.px(193) - data.overflow
        const ov = panel.title_overflow
        const cycle = own_clock_cycle(panel, data.scale)
        // It reaches the end of the title, to the nearest device pixel.
        verify(Math.abs(cycle.lowest + ov) <= 0.5 / data.scale, cycle.lowest + " for " + ov)
        // The ticks that move nothing are the two rests' ends and the
        // moves' last steps.
        verify(cycle.ticks - cycle.moves <= 4, cycle.ticks + " ticks, " + cycle.moves + " moves")
    }

    // A title moving at its usual speed steps as often at every device
    // scale: the wake-ups its own clock costs do not grow with the scale.
    function test_title_steps_as_often_at_every_device_scale_data() {
        return [
            { tag: "100 %", size: 100 },
            { tag: "150 %", size: 150 },
        ]
    }

    function test_title_steps_as_often_at_every_device_scale(data) {
        Theme.interface_scale_percent = data.size
        const ticks = []
        for (const scale of [1, 1.5, 2, 3]) {
            const panel = make_panel({ shown: true, playing: true, title: "Un título cualquiera", device_scale: scale })
            panel.width = panel.title_natural_width + Theme.px(193) - Theme.px(150)
            ticks.push(own_clock_cycle(panel, scale).ticks)
        }
        compare(ticks, [ticks[0], ticks[0], ticks[0], ticks[0]])
    }

    // While the main window's title scrolls, its 40 ms ticks drive this
    // title too: a tick takes a step once one is due and the title is two
    // device pixels further or in a rest, and the title's own
    // clock is put off past the next tick each time, so it wakes only once
    // the ticks stop.
    function test_title_follows_the_main_windows_ticks_data() {
        return [
            { tag: "scale 1", scale: 1, overflow: 150 },
            { tag: "scale 2", scale: 2, overflow: 150 },
            { tag: "scale 1, 20 px too wide", scale: 1, overflow: 20 },
        ]
    }

    function test_title_follows_the_main_windows_ticks(data) {
        const panel = make_panel({ shown: true, playing: true, title: "Un título cualquiera", device_scale: data.scale })
        panel.width = panel.title_natural_width + Theme.px(193) - data.overflow
        const own_clock = findChild(panel, "title_clock")
        verify(own_clock !== null)
        const ov = panel.title_overflow
        const start = panel.title_scroll_start
        const t = panel.title_scroll_time
        const period = 2 * t + 2800
        let last = panel.title_offset
        let lowest = 0
        let steps = 0
        for (let now = start + 40; now < start + period + 400; now += 40) {
            const due = panel.clock_ms + panel.title_wait_at(panel.clock_ms)
            panel.follow_clock_at(now)
            const offset = panel.title_offset
            fuzzyCompare(offset * data.scale, Math.round(offset * data.scale), 1e-9)
            // No step before it is due, less half a tick; and never further
            // behind than a step and a tick.
            if (panel.clock_ms === now)
                verify(now + 20 >= due, "a step at " + (now - start) + " due at " + (due - start))
            verify(Math.abs(offset - panel.title_offset_at(now)) <= (panel.kTitleStepMs + 40) * ov / t + 1 / data.scale,
                   "behind at " + (now - start))
            if (offset !== last) {
                ++steps
                const to_a_rest = offset === 0 || Math.abs(offset + ov) <= 0.5 / data.scale
                if (!to_a_rest)
                    verify(Math.abs(offset - last) * data.scale >= 2 - 1e-9, "a step of " + (offset - last))
            }
            // The title's own clock is put off past the next tick, and
            // wakes within its grace of the next due step should the ticks
            // stop.
            verify(own_clock.running)
            verify(own_clock.interval > 40, "its own clock at " + own_clock.interval + " ms")
            const next_due = panel.clock_ms + panel.title_wait_at(panel.clock_ms)
            verify(now + own_clock.interval <= Math.max(next_due, now) + panel.kMainClockGraceMs,
                   "its own clock at " + own_clock.interval + " ms at " + (now - start) + ", the next step due at "
                   + (next_due - start))
            lowest = Math.min(lowest, offset)
            last = offset
        }
        verify(steps > 0)
        verify(Math.abs(lowest + ov) <= 0.5 / data.scale, lowest + " for " + ov)
        // Back at its start, in the next rest, once the pass is over.
        compare(last, 0)
        // Paused, a tick moves nothing.
        panel.playing = false
        panel.follow_clock_at(start + period + 1800 + t / 2)
        compare(panel.title_offset, 0)
    }

    function test_texts_data() {
        return [
            { tag: "es", english: false, title: "Nada en reproducción", artist: "En reproducción",
              seek: "Posición: 01:05 de 03:20", play: "Reproducir", close: "Cerrar minirreproductor",
              shuffle: "Aleatorio desactivado; pulsar para activar" },
            { tag: "en", english: true, title: "Nothing playing", artist: "Playing",
              seek: "Position: 01:05 of 03:20", play: "Play", close: "Close mini player",
              shuffle: "Shuffle off; click to turn on" },
        ]
    }

    function test_texts(data) {
        test_language.set_english(data.english)
        const panel = make_panel({ title: "", artist: "", playback_status: PlaybackStatus.Playing })
        compare(part(panel, "title_text").text, data.title)
        compare(part(panel, "artist_text").text, data.artist)
        compare(part(panel, "time_text").text, "01:05 / 03:20")
        compare(panel.seek_tooltip, data.seek)
        compare(part(panel, "play_button").label, data.play)
        compare(part(panel, "close_button").label, data.close)
        compare(panel.shuffle_label, data.shuffle)
        // A known artist hides the status; outside data stays plain text.
        panel.artist = "<b>Ana</b>"
        compare(part(panel, "artist_text").text, "<b>Ana</b>")
        compare(part(panel, "artist_text").textFormat, Text.PlainText)
    }

    function test_seek_drag_raises_one_seek_at_release() {
        const panel = make_panel({ position: 10 })
        const strip = part(panel, "progress_strip")
        // The track runs from 4 px to 4 + 167 px of the strip.
        mousePress(strip, 4 + 167 / 2, 6)
        verify(panel.dragging)
        fuzzyCompare(panel.position, 100, 1.5)
        // The application's updates leave a dragged position alone through
        // the window; the drag itself moves it.
        mouseMove(strip, 4 + 167, 6)
        compare(panel.position, 200)
        compare(seek_spy.count, 0)
        mouseRelease(strip, 4 + 167, 6)
        verify(!panel.dragging)
        compare(seek_spy.count, 1)
        compare(seek_spy.signalArguments[0][0], 200)
        // Beyond the ends the position clamps.
        mousePress(strip, 1, 6)
        compare(panel.position, 0)
        mouseRelease(strip, 1, 6)
        compare(seek_spy.signalArguments[1][0], 0)
    }

    function test_seek_with_unknown_length_seeks_to_zero() {
        const panel = make_panel({ duration: 0, position: 0.5 })
        fuzzyCompare(part(panel, "progress_fill").width, 167 * 0.5, 0.01)
        const strip = part(panel, "progress_strip")
        mouseClick(strip, 100, 6)
        compare(seek_spy.count, 1)
        compare(seek_spy.signalArguments[0][0], 0)
    }

    function test_seek_unavailable_data() {
        return [
            { tag: "track starting", props: { track_starting: true } },
            { tag: "not seekable", props: { seekable: false } },
            { tag: "no track", props: { has_track: false } },
        ]
    }

    function test_seek_unavailable(data) {
        const panel = make_panel(data.props)
        panel.position = 10
        mouseClick(part(panel, "progress_strip"), 100, 6)
        compare(panel.position, 10)
        verify(!panel.dragging)
        compare(seek_spy.count, 0)
    }

    function test_buttons_follow_their_conditions_data() {
        return [
            { tag: "all usable", props: {}, previous: true, play: true, next: true },
            { tag: "no previous", props: { has_previous: false }, previous: false, play: true, next: true },
            { tag: "no next", props: { has_next: false }, previous: true, play: true, next: false },
            { tag: "track starting", props: { track_starting: true }, previous: false, play: false, next: false },
        ]
    }

    function test_buttons_follow_their_conditions(data) {
        const panel = make_panel(data.props)
        const spies = {}
        for (const name of ["previous", "play_pause", "next"]) {
            spies[name] = createTemporaryObject(spy_component, test_case,
                                                { target: panel, signalName: name })
        }
        const cases = [["previous_button", "previous", data.previous], ["play_button", "play_pause", data.play],
                       ["next_button", "next", data.next]]
        for (const [button_name, signal_name, usable] of cases) {
            const button = part(panel, button_name)
            compare(button.usable, usable, button_name)
            compare(part(button, "button_icon").color, usable ? Theme.tint_5 : Theme.muted_2, button_name)
            mouseClick(button)
            // The accessible press takes the same checked path.
            button.activate()
            compare(spies[signal_name].count, usable ? 2 : 0, button_name)
            compare(button.color, Qt.color("transparent"), button_name)
        }
    }

    function test_button_tooltip_follows_the_label() {
        const panel = make_panel()
        const button = part(panel, "play_button")
        const tip = part(button, "button_tooltip")
        mouseMove(test_case, 590, 190)
        mouseMove(button, 10, 10)
        tryVerify(function() { return tip.popup_item !== null }, 2000)
        compare(tip.popup_item.bubble.text, "Reproducir")
        // A click that changes the label changes the open tooltip.
        panel.playing = true
        compare(tip.popup_item.bubble.text, "Pausar")
        mouseMove(test_case, 590, 190)
        tryCompare(tip, "popup_item", null)
    }

    function test_shuffle_shows_only_its_state() {
        const panel = make_panel()
        const spy = createTemporaryObject(spy_component, test_case,
                                          { target: panel, signalName: "toggle_shuffle" })
        const button = part(panel, "shuffle_button")
        compare(button.color, Qt.color("transparent"))
        mousePress(button)
        compare(button.color, Qt.color("transparent"))
        mouseRelease(button)
        compare(spy.count, 1)
        panel.shuffle = true
        compare(button.color, Theme.surface_15)
        compare(part(panel, "shuffle_icon").color, Theme.accent)
    }

    // A status too long for the player's fixed line shows whole in a
    // tooltip; one that fits has none.
    function test_artist_line_shows_a_cut_status_whole_data() {
        return [
            { tag: "es stopped", english: false, status: PlaybackStatus.Stopped, failure: "", cut: true,
              text: "Detenida · Pulsa Play para continuar" },
            { tag: "es playing", english: false, status: PlaybackStatus.Playing, failure: "", cut: false,
              text: "En reproducción" },
            { tag: "en failure", english: true, status: PlaybackStatus.Failed,
              failure: "El archivo de audio no se pudo decodificar", cut: true,
              text: "The audio file could not be decoded" },
        ]
    }

    function test_artist_line_shows_a_cut_status_whole(data) {
        test_language.set_english(data.english)
        const panel = make_panel({ title: "", artist: "", playback_status: data.status,
                                   playback_failure: data.failure })
        const line = part(panel, "artist_text")
        compare(line.text, data.text)
        compare(line.truncated, data.cut)
        const tooltip = find(panel, "artist_tooltip")
        if (!data.cut) {
            compare(tooltip, null)
            return
        }
        verify(tooltip !== null, "no tooltip over the cut line")
        compare(tooltip.text, data.text)
        compare([tooltip.width, tooltip.height], [line.width, line.height])
    }

    // A press on the cover or the texts starts a window move only once the
    // pointer is more than 8 px away, and not after it left the area. Places
    // are the drag area's own.
    function test_drag_area_moves_the_window_past_8_px_data() {
        return [
            { tag: "8 px", press: [26, 17], path: [[34, 17]], moves: 0 },
            { tag: "9 px", press: [26, 17], path: [[35, 17]], moves: 1 },
            { tag: "9 px up", press: [26, 17], path: [[26, 8]], moves: 1 },
            { tag: "left and back", press: [3, 17], path: [[-3, 17], [30, 17]], moves: 0 },
        ]
    }

    function test_drag_area_moves_the_window_past_8_px(data) {
        const panel = make_panel()
        const area = part(panel, "drag_area")
        const spy = createTemporaryObject(spy_component, test_case, { target: area, signalName: "move_requested" })
        mousePress(area, data.press[0], data.press[1])
        for (const step of data.path)
            mouseMove(area, step[0], step[1])
        const last = data.path[data.path.length - 1]
        mouseRelease(area, last[0], last[1])
        compare(spy.count, data.moves)
    }

    function test_double_click_brings_main_window_then_closes() {
        const panel = make_panel()
        const order = []
        panel.show_main_window.connect(() => order.push("main"))
        panel.close.connect(() => order.push("close"))
        mouseDoubleClickSequence(part(panel, "drag_area"), 30, 20)
        compare(order, ["main", "close"])
    }

    function test_cover_parts_swap_and_icons_stay() {
        const panel = make_panel()
        const placeholder = part(panel, "cover_placeholder")
        fuzzy([placeholder.x, placeholder.y, placeholder.width, placeholder.height], [14, 14, 18, 18],
              "placeholder")
        compare(find(panel, "cover_image"), null)
        const play_icon = part(part(panel, "play_button"), "button_icon")
        compare(play_icon.name, "play")
        panel.has_cover = true
        verify(find(panel, "cover_image") !== null)
        compare(find(panel, "cover_placeholder"), null)
        panel.playing = true
        compare(part(part(panel, "play_button"), "button_icon"), play_icon)
        compare(play_icon.name, "pause")
    }

    // ---- Volume control ----

    function test_volume_icon_and_labels_data() {
        return [
            { tag: "0.004 rounds to 0", volume: 0.004, icon: "volume-mute", label: "Activar sonido", en: "Unmute" },
            { tag: "0.006 rounds to 1", volume: 0.006, icon: "volume-min", label: "Silenciar", en: "Mute" },
            { tag: "0.33", volume: 0.33, icon: "volume-min", label: "Silenciar", en: "Mute" },
            { tag: "0.34", volume: 0.34, icon: "volume-low", label: "Silenciar", en: "Mute" },
            { tag: "0.66", volume: 0.66, icon: "volume-low", label: "Silenciar", en: "Mute" },
            { tag: "0.67", volume: 0.67, icon: "volume", label: "Silenciar", en: "Mute" },
        ]
    }

    function test_volume_icon_and_labels(data) {
        const control = make_volume(data.volume)
        compare(part(control, "volume_level_icon").name, data.icon)
        compare(part(control, "volume_level_icon").color,
                data.icon === "volume-mute" ? Theme.muted_3 : control.level_color)
        compare(control.mute_label, data.label)
        // The tick shows the level, not the rounded number.
        tryCompare(part(control, "level_tick"), "visible", true)
        test_language.set_english(true)
        compare(control.mute_label, data.en)
        compare(control.slider_label, "Volume")
    }

    function test_volume_wheel_data() {
        return [
            { tag: "up at 98 %", volume: 0.98, dy: 120, request: 1.0, commits: 1, handled: true },
            { tag: "up at 100 %", volume: 1.0, dy: 120, request: -1, commits: 0, handled: true },
            { tag: "down at 3 %", volume: 0.03, dy: -15, request: 0, commits: 1, handled: true },
            { tag: "sideways only", volume: 0.5, dy: 0, request: -1, commits: 0, handled: false },
        ]
    }

    function test_volume_wheel(data) {
        const control = make_volume(data.volume)
        compare(control.wheel_step(data.dy), data.handled)
        compare(volume_spy.count, data.request < 0 ? 0 : 1)
        if (data.request >= 0)
            fuzzyCompare(volume_spy.signalArguments[0][0], data.request, 1e-6)
        compare(commit_spy.count, data.commits)
    }

    function test_volume_drag_requests_and_commits_on_release() {
        const control = make_volume(0.5)
        const slider = part(control, "slider_touch")
        mousePress(slider, slider.width / 2, 10)
        compare(volume_spy.count, 0)
        mouseMove(slider, slider.width * 0.75, 10)
        verify(control.dragging)
        mouseMove(slider, slider.width + 30, 10)
        verify(volume_spy.count >= 2)
        compare(volume_spy.signalArguments[volume_spy.count - 1][0], 1)
        compare(commit_spy.count, 0)
        // The embedder ignores the requests: the shown volume stays.
        compare(control.percent, 50)
        compare(part(control, "percent_text").text, "50%")
        mouseRelease(slider, slider.width + 30, 10)
        verify(!control.dragging)
        compare(commit_spy.count, 1)
        // A click on the value it has still commits: 39 px of 79 is 49 %.
        volume_spy.clear()
        control.volume = 0.49
        mouseClick(slider, 39, 10)
        compare(volume_spy.count, 0)
        compare(commit_spy.count, 2)
        // The right button changes nothing.
        mouseClick(slider, 5, 10, Qt.RightButton)
        compare(volume_spy.count, 0)
        compare(commit_spy.count, 2)
    }

    function test_volume_accessible_steps() {
        const control = make_volume(0.5)
        control.set_value_text("42.4")
        fuzzyCompare(volume_spy.signalArguments[0][0], 0.42, 1e-6)
        compare(commit_spy.count, 1)
        control.set_value_text("mucho")
        compare(volume_spy.count, 1)
        compare(commit_spy.count, 1)
        control.volume = 1
        control.step_by(5)
        compare(volume_spy.count, 1)
        compare(commit_spy.count, 2)
    }

    function test_volume_mute_button_shows_hover_and_press() {
        const control = make_volume(0.5)
        const button = part(control, "mute_button")
        const spy = createTemporaryObject(spy_component, test_case,
                                          { target: control, signalName: "toggle_mute" })
        mouseMove(test_case, 590, 190)
        compare(button.color, Qt.color("transparent"))
        mouseMove(button, 10, 10)
        tryCompare(button, "color", Theme.surface_1)
        mousePress(button, 10, 10)
        compare(button.color, Theme.surface_15)
        mouseRelease(button, 10, 10)
        compare(spy.count, 1)
        mouseMove(test_case, 590, 190)
        tryCompare(button, "color", Qt.color("transparent"))
    }

    function test_volume_bubble_stays_over_the_slider() {
        const control = make_volume(0)
        const slider = part(control, "slider_touch")
        mouseMove(slider, 10, 10)
        const bubble = part(control, "percent_bubble")
        tryCompare(bubble, "visible", true)
        compare(bubble.x, 23)
        control.volume = 1
        tryCompare(bubble, "x", 73)
        mouseMove(test_case, 590, 190)
        tryCompare(bubble, "visible", false)
    }

    // ---- Window ----

    function test_window_size_and_frame_data() {
        return [
            { tag: "floating at 100", percent: 100, floating: true, size: [368, 74], card: [2, 2, 364, 70], radius: 9 },
            { tag: "plain at 100", percent: 100, floating: false, size: [368, 74], card: [0, 0, 368, 74], radius: 0 },
            { tag: "floating at 50", percent: 50, floating: true, size: [294.4, 59.2],
              card: [1.6, 1.6, 291.2, 56], radius: 7.2 },
            { tag: "floating at 200", percent: 200, floating: true, size: [552, 111], card: [3, 3, 546, 105],
              radius: 13.5 },
        ]
    }

    function test_window_size_and_frame(data) {
        const win = createTemporaryObject(window_component, test_case, { floating_surface: data.floating })
        win.set_interface_size(data.percent)
        // Window sizes are whole logical pixels.
        const sizes = [win.width, win.height, win.minimumWidth, win.maximumWidth, win.minimumHeight, win.maximumHeight]
        const wanted = [data.size[0], data.size[1], data.size[0], data.size[0], data.size[1], data.size[1]]
        for (let i = 0; i < sizes.length; ++i)
            compare(sizes[i], Math.floor(wanted[i]), "window [" + i + "]")
        const card = part(win.contentItem, "card")
        fuzzy([card.x, card.y, card.width, card.height], data.card, "card")
        fuzzyCompare(card.radius, data.radius, 0.01)
        compare(win.color, data.floating ? Qt.color("transparent") : Theme.surface_16)
    }

    function test_window_theme_flags_follow_its_properties() {
        const win = createTemporaryObject(window_component, test_case, { dark_mode: true })
        const card = part(win.contentItem, "card")
        compare(card.color, Qt.color("#101E31"))
        win.midnight_variant = true
        compare(card.color, Qt.color("#20233D"))
        compare(card.border.color, Qt.color("#2A3D56"))
    }

    function test_window_keeps_a_dragged_position_and_hides_on_close_request() {
        const win = createTemporaryObject(window_component, test_case, { duration_seconds: 100, has_track: true,
                                                                        seekable: true })
        const panel = part(win.contentItem, "panel")
        panel.dragging = true
        panel.position = 40
        compare(win.seeking, true)
        compare(win.position_seconds, 40)
        win.position_seconds = 12
        compare(panel.position, 12)
        const spy = createTemporaryObject(spy_component, test_case,
                                          { target: win, signalName: "close_clicked" })
        win.show()
        win.close()
        compare(spy.count, 1)
        // The window stays; hiding is the application's answer.
        verify(win.visible)
        win.hide()
    }

    // The bubble of a control near the window's foot is held inside the
    // window and so lies over the pointer; the control keeps the pointer.
    function test_window_seek_tooltip_opens_over_the_pointer_and_stays_data() {
        return [
            { tag: "playing", playing: true },
            { tag: "paused", playing: false },
        ]
    }

    function test_window_seek_tooltip_opens_over_the_pointer_and_stays(data) {
        const win = createTemporaryObject(window_component, test_case, {
            duration_seconds: 200, has_track: true, seekable: true, active_value: true, is_playing: data.playing,
            elapsed_text: "01:05", total_text: "03:20" })
        win.show()
        waitForRendering(win.contentItem)
        const strip = part(win.contentItem, "progress_strip")
        const area = part(strip, "seek_tooltip")
        const closes = createTemporaryObject(spy_component, test_case, { target: area, signalName: "close" })
        const seeks = createTemporaryObject(spy_component, test_case, { target: win, signalName: "seek_requested" })
        // The first move into a window just shown enters it.
        mouseMove(strip, strip.width / 2 - 3, strip.height / 2)
        mouseMove(strip, strip.width / 2, strip.height / 2)
        tryVerify(function() { return area.popup_item !== null }, 2000)
        const popup = area.popup_item
        compare(popup.bubble.text, "Posición: 01:05 de 03:20")
        verify(popup.y + popup.height <= win.height, "the bubble is inside the window")
        // It follows the song's position while it stays open.
        win.elapsed_text = "01:06"
        compare(popup.bubble.text, "Posición: 01:06 de 03:20")
        // The bubble stays: a rest as long again neither closes it nor
        // opens another.
        wait(area.delay + 100)
        compare(area.popup_item, popup)
        compare(closes.count, 0)
        // A click on the bar under the bubble seeks.
        mouseClick(strip, strip.width / 2, strip.height / 2)
        compare(seeks.count, 1)
        compare(area.popup_item, popup)
        win.hide()
    }

    function test_window_title_in_both_languages() {
        const win = createTemporaryObject(window_component, test_case)
        compare(win.title, "Melvo · Reproductor compacto")
        test_language.set_english(true)
        compare(win.title, "Melvo · Mini player")
    }
}
