import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "WaveSlider"
    when: windowShown
    visible: true
    width: 400
    height: 120

    Component {
        id: slider_component
        WaveSlider {
            x: 10
            y: 10
            width: 200
        }
    }

    SignalSpy { id: changed_spy; signalName: "changed" }
    SignalSpy { id: released_spy; signalName: "released" }
    SignalSpy { id: cancelled_spy; signalName: "cancelled" }

    function cleanup() {
        Theme.interface_scale_percent = 100
        changed_spy.clear()
        released_spy.clear()
        cancelled_spy.clear()
    }

    function make_slider(props) {
        const slider = createTemporaryObject(slider_component, test_case, props || {})
        verify(slider !== null)
        changed_spy.target = slider
        released_spy.target = slider
        cancelled_spy.target = slider
        return slider
    }

    function test_defaults_take_the_theme_colours() {
        const slider = make_slider()
        compare(slider.height, 22)
        compare(slider.knob_size, 19)
        compare(slider.fill_color, Theme.accent)
        compare(slider.track_color, Theme.surface_5)
        // The knob is drawn in the surface colour of the window.
        compare(slider.knob_color, Theme.surface_16)
    }

    function test_pointer_follows_the_knob_centre_data() {
        return [
            { tag: "half a knob in: minimum", x: 9.5, value: 0 },
            { tag: "middle", x: 100, value: 50 },
            { tag: "half a knob from the end: maximum", x: 190.5, value: 100 },
            { tag: "beyond the end", x: 199, value: 100 },
        ]
    }

    function test_pointer_follows_the_knob_centre(data) {
        const slider = make_slider()
        compare(slider.value_at(data.x), data.value)
    }

    function test_press_sets_at_once_and_release_reports() {
        const slider = make_slider({ value: 20 })
        mousePress(slider, 100, 11)
        compare(changed_spy.count, 1)
        fuzzyCompare(slider.value, 50, 0.5)
        verify(slider.activeFocus)
        compare(released_spy.count, 0)
        mouseRelease(slider, 100, 11)
        compare(released_spy.count, 1)
        // A right press neither focuses nor moves.
        slider.focus = false
        mouseClick(slider, 20, 11, Qt.RightButton)
        compare(changed_spy.count, 1)
        verify(!slider.activeFocus)
    }

    function test_keys_step_and_release_reports_even_at_an_end() {
        const slider = make_slider({ value: 99 })
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(slider.value, 100)
        compare(changed_spy.count, 1)
        compare(released_spy.count, 1)
        keyClick(Qt.Key_End)
        compare(changed_spy.count, 1)
        compare(released_spy.count, 2)
        compare(released_spy.signalArguments[1][0], 100)
        keyClick(Qt.Key_Home)
        compare(slider.value, 0)
        // Losing the focus ends the interaction without a commit.
        slider.focus = false
        verify(cancelled_spy.count >= 1)
    }

    function test_reversed_range_always_gives_the_minimum() {
        const slider = make_slider({ minimum: 10, maximum: 5, value: 10 })
        slider.set_value(7)
        compare(slider.value, 10)
        slider.set_value(NaN)
        compare(slider.value, 10)
        compare(changed_spy.count, 0)
    }

    function test_narrow_range_counts_as_one_wide() {
        const slider = make_slider({ minimum: 0, maximum: 0.5, value: 0.5 })
        fuzzyCompare(slider.knob_offset, (200 - 19) / 2, 0.01)
    }

    function test_bars_take_the_fill_up_to_the_value() {
        const slider = make_slider({ bars: [0, 1, 1.5, 0.5], show_knob: false, value: 0 })
        slider.height = 30
        compare(slider.bar_count, 4)
        const bars = []
        for (let i = 0; i < slider.children.length; ++i) {
            if (slider.children[i].bar_value !== undefined)
                bars.push(slider.children[i])
        }
        compare(bars.length, 4)
        // The first bar is filled from the start; a 0 still draws 2 px.
        compare(bars[0].color, slider.fill_color)
        compare(bars[1].color, slider.track_color)
        compare(bars[0].height, 2)
        compare(bars[1].height, 30)
        compare(bars[2].height, 45)
        compare(bars[2].y, -7.5)
        compare(bars[1].width, 48)
        slider.value = -1
        compare(bars[0].color, slider.track_color)
    }

    function test_disabled_slider_ignores_the_pointer() {
        const slider = make_slider({ enabled: false, value: 30 })
        mouseClick(slider, 150, 11)
        compare(slider.value, 30)
        verify(!slider.activeFocus)
        compare(changed_spy.count, 0)
    }
}
