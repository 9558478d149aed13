import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "PlayerBar"
    when: windowShown
    visible: true
    width: 400
    height: 700

    Component {
        id: bar_component
        PlayerBar {
            width: Theme.px(348)
            height: 700
            shortcut_previous: "Alt+J"
            shortcut_play_pause: "Space"
            shortcut_next: "Alt+L"
        }
    }

    SignalSpy { id: spy }

    function cleanup() {
        Theme.interface_scale_percent = 100
        spy.clear()
        spy.target = null
    }

    function make(props) {
        const bar = createTemporaryObject(bar_component, test_case, props || {})
        verify(bar !== null)
        return bar
    }

    function part(bar, name) {
        const found = findChild(bar, name)
        verify(found !== null, name)
        return found
    }

    function test_tooltips_follow_state() {
        const bar = make()
        compare(part(bar, "previous_control").tooltip, "Canción anterior (Alt+J)")
        compare(part(bar, "play_pause_control").tooltip, "Reproducir (Space)")
        compare(part(bar, "play_pause_control").icon_name, "play")
        compare(part(bar, "next_control").tooltip, "Canción siguiente (Alt+L)")
        compare(part(bar, "stop_control").tooltip, "Detener la canción")
        compare(part(bar, "shuffle_control").tooltip, "Activar reproducción aleatoria")
        compare(part(bar, "mute_control").tooltip, "Silenciar")
        bar.playing = true
        bar.shuffle = true
        bar.volume_zero = true
        compare(part(bar, "play_pause_control").tooltip, "Pausar (Space)")
        compare(part(bar, "play_pause_control").icon_name, "pause")
        compare(part(bar, "shuffle_control").tooltip, "Desactivar reproducción aleatoria")
        compare(part(bar, "mute_control").tooltip, "Activar sonido")
        compare(part(bar, "mute_control").icon_name, "volume-mute")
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
        const repeat = part(bar, "repeat_control")
        compare(repeat.icon_name, data.one ? "repeat-one" : "repeat")
        compare(repeat.tooltip, data.one ? "Repetir pista (clic para desactivar)"
                                         : "Repetición desactivada (clic para repetir pista)")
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
        fuzzyCompare(part(bar, "volume_slider").value, data.volume * 100, 1e-9)
    }

    function test_enabled_rules() {
        const bar = make()
        compare(part(bar, "previous_control").enabled, false)
        compare(part(bar, "next_control").enabled, false)
        compare(part(bar, "stop_control").enabled, false)
        bar.can_go_previous = true
        bar.can_go_next = true
        bar.track_loaded = true
        compare(part(bar, "previous_control").enabled, true)
        compare(part(bar, "next_control").enabled, true)
        compare(part(bar, "stop_control").enabled, true)
        bar.transport_locked = true
        for (const name of ["shuffle_control", "previous_control", "play_pause_control", "next_control", "repeat_control"])
            compare(part(bar, name).enabled, false, name)
        compare(part(bar, "mute_control").enabled, true)
    }

    function test_buttons_raise_signals_data() {
        return [
            { tag: "shuffle", control: "shuffle_control", signal_name: "shuffle_clicked" },
            { tag: "previous", control: "previous_control", signal_name: "previous_clicked" },
            { tag: "play", control: "play_pause_control", signal_name: "play_pause_clicked" },
            { tag: "stop", control: "stop_control", signal_name: "stop_clicked" },
            { tag: "next", control: "next_control", signal_name: "next_clicked" },
            { tag: "repeat", control: "repeat_control", signal_name: "repeat_clicked" },
            { tag: "mute", control: "mute_control", signal_name: "mute_clicked" },
        ]
    }

    function test_buttons_raise_signals(data) {
        const bar = make({ can_go_next: true, can_go_previous: true, track_loaded: true })
        spy.target = bar
        spy.signalName = data.signal_name
        mouseClick(part(bar, data.control))
        compare(spy.count, 1)
    }

    function test_volume_slider_reports_fraction() {
        const bar = make({ volume: 0.5 })
        const slider = part(bar, "volume_slider")
        spy.target = bar
        spy.signalName = "volume_requested"
        mouseClick(slider, slider.width * 0.25, slider.height / 2)
        verify(spy.count >= 1)
        fuzzyCompare(spy.signalArguments[0][0], 0.25, 0.011)
        mouseClick(slider, slider.width + 30, slider.height / 2)
    }

    function test_seek_slider_reports_seconds() {
        const bar = make({ duration_seconds: 200, seekable: true, seek_value: 50 })
        const slider = part(bar, "seek_slider")
        fuzzyCompare(part(slider, "slider_fill").width, slider.width * 0.25, 0.01)
        spy.target = bar
        spy.signalName = "seek_requested"
        mouseClick(slider, slider.width / 2, slider.height / 2)
        verify(spy.count >= 1)
        fuzzyCompare(spy.signalArguments[0][0], 100, 0.5)
        // Without a duration the slider takes no seek.
        bar.seekable = false
        spy.clear()
        mouseClick(slider, slider.width / 2, slider.height / 2)
        compare(spy.count, 0)
    }

    function test_outside_text_is_plain() {
        const bar = make({ title_text: "<b>x</b>", artist_text: "<i>y</i>", playlist_text: "<u>z</u>" })
        for (const name of ["title_text", "artist_text", "playing_list_row"])
            compare(part(bar, name).textFormat, Text.PlainText, name)
        compare(part(bar, "playing_list_row").visible, true)
        bar.playlist_text = ""
        compare(part(bar, "playing_list_row").visible, false)
    }

    function test_geometry_data() {
        return [ { tag: "80", percent: 80 }, { tag: "100", percent: 100 }, { tag: "150", percent: 150 } ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const bar = make()
        const s = data.percent / 100
        fuzzyCompare(bar.width, 348 * s, 0.01)
        fuzzyCompare(part(bar, "play_pause_control").width, 36 * s, 0.01)
        fuzzyCompare(part(bar, "next_control").width, 28 * s, 0.01)
        fuzzyCompare(part(bar, "mute_control").height, 26 * s, 0.01)
        fuzzyCompare(part(bar, "seek_slider").width, (348 - 40) * s, 0.02)
    }
}
