import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "Tooltip"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Component {
        id: host_component
        Rectangle {
            property alias trigger: trigger_area
            property string tip: "Reproducir"
            x: 50
            y: 50
            width: 100
            height: 40
            TooltipTriggerArea {
                id: trigger_area
                anchors.fill: parent
                text: parent.tip
            }
        }
    }

    Component {
        id: bubble_component
        TooltipBubble {}
    }

    SignalSpy { id: show_spy; signalName: "show" }
    SignalSpy { id: close_spy; signalName: "close" }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        show_spy.clear()
        close_spy.clear()
    }

    function make_host() {
        const host = createTemporaryObject(host_component, test_case)
        verify(host !== null)
        show_spy.target = host.trigger
        close_spy.target = host.trigger
        return host
    }

    function test_bubble_size_data() {
        return [
            { tag: "short text at 100", percent: 100, text: "a", width: 52, height: 18, font: 11 },
            { tag: "long text at 100", percent: 100, text: "Alternar reproducción aleatoria ".repeat(4), width: 130, height: 18, font: 11 },
            { tag: "short text at 150", percent: 150, text: "a", width: 78, height: 27, font: 16.5 },
            { tag: "long text at 150", percent: 150, text: "x".repeat(200), width: 195, height: 27, font: 16.5 },
            { tag: "below 80 keeps 80", percent: 50, text: "a", width: 41.6, height: 14.4, font: 8.8 },
            { tag: "above 150 keeps 150", percent: 300, text: "a", width: 78, height: 27, font: 16.5 },
        ]
    }

    function test_bubble_size(data) {
        Theme.interface_scale_percent = data.percent
        const bubble = createTemporaryObject(bubble_component, test_case, { text: data.text })
        fuzzyCompare(bubble.width, data.width, 0.01)
        fuzzyCompare(bubble.height, data.height, 0.01)
        const label = findChild(bubble, "tooltip_text")
        compare(label.font.pixelSize, Math.round(data.font))
        fuzzyCompare(label.width, data.width - Theme.px(10), 0.01)
        // Only texts wider than the largest text area are cut.
        compare(label.truncated, data.width === Theme.px(130))
    }

    function test_bubble_text_between_limits_sets_width() {
        const bubble = createTemporaryObject(bubble_component, test_case, { text: "Canción siguiente" })
        verify(bubble.text_natural_width > 42 && bubble.text_natural_width < 120)
        fuzzyCompare(bubble.width, bubble.text_natural_width + 10, 0.01)
    }

    function test_bubble_colours_data() {
        return [
            { tag: "modern light", classic: false, dark: false, box: "#26364b", ink: "#f5f8fc" },
            { tag: "modern dark", classic: false, dark: true, box: "#25364b", ink: "#f5f8fc" },
            { tag: "classic light", classic: true, dark: false, box: "#26213a", ink: "#f8f2ff" },
            { tag: "classic dark", classic: true, dark: true, box: "#26213a", ink: "#f8f2ff" },
        ]
    }

    function test_bubble_colours(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const bubble = createTemporaryObject(bubble_component, test_case, { text: "<b>x</b>" })
        compare(bubble.color, data.box)
        const label = findChild(bubble, "tooltip_text")
        compare(label.color, data.ink)
        // Outside text is never read as markup.
        compare(label.textFormat, Text.PlainText)
    }

    // Most cases feed the area's pointer entry points the way its
    // HoverHandler does, which keeps their timing exact; this one goes
    // through real pointer moves.
    function test_real_pointer_opens_and_closes() {
        const host = make_host()
        mouseMove(test_case, 390, 290)
        mouseMove(host, 10, 10)
        tryCompare(host.trigger, "has_hover", true)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1500)
        mouseMove(host, 4, 4)
        tryCompare(host.trigger, "pointer_x", 4)
        compare(host.trigger.popup_item.x, 4)
        compare(host.trigger.popup_item.y, 12)
        mouseMove(test_case, 390, 290)
        tryCompare(host.trigger, "popup_item", null)
        compare(close_spy.count, 1)
    }

    function enter(host, x, y) {
        host.trigger.move_pointer(x, y)
        host.trigger.set_hover(true)
    }

    function test_opens_after_rest_and_follows_pointer() {
        const host = make_host()
        enter(host, 10, 10)
        wait(350)
        compare(host.trigger.popup_item, null)
        compare(show_spy.count, 0)
        // A move before it opens starts the count again.
        host.trigger.move_pointer(20, 12)
        wait(300)
        compare(host.trigger.popup_item, null)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1000)
        compare(show_spy.count, 1)
        const popup = host.trigger.popup_item
        tryVerify(function() { return popup.opened }, 1000)
        compare(popup.x, 20)
        compare(popup.y, 20)
        compare(popup.bubble.text, "Reproducir")
        // It follows the pointer at the same offset and stays open.
        host.trigger.move_pointer(60, 30)
        compare(popup.x, 60)
        compare(popup.y, 38)
        compare(close_spy.count, 0)
        // A text change of the host shows in place.
        host.tip = "Pausar"
        compare(host.trigger.popup_item, popup)
        compare(popup.bubble.text, "Pausar")
        // Leaving closes it at once; coming back waits again.
        host.trigger.set_hover(false)
        compare(host.trigger.popup_item, null)
        compare(close_spy.count, 1)
        enter(host, 10, 10)
        compare(host.trigger.popup_item, null)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1000)
        compare(show_spy.count, 2)
    }

    function test_leaving_before_delay_opens_nothing() {
        const host = make_host()
        enter(host, 10, 10)
        wait(200)
        host.trigger.set_hover(false)
        wait(600)
        compare(host.trigger.popup_item, null)
        compare(show_spy.count, 0)
        compare(close_spy.count, 0)
    }

    function test_popup_kept_inside_window() {
        const host = make_host()
        host.y = test_case.height - host.height
        host.x = test_case.width - host.width
        enter(host, host.width - 2, host.height - 2)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1500)
        const popup = host.trigger.popup_item
        tryVerify(function() { return popup.opened }, 1000)
        const corner = popup.contentItem.mapToItem(null, 0, 0)
        verify(corner.y + popup.height <= test_case.height + 0.5, "moved up into the window")
        verify(corner.x + popup.width <= test_case.width + 0.5, "moved left into the window")
        // Moved up just enough, never flipped above the pointer.
        verify(corner.y >= test_case.height - popup.height - 0.5)
    }

    function test_host_destroyed_closes_popup() {
        const host = make_host()
        enter(host, 10, 10)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1500)
        const bubble = host.trigger.popup_item.bubble
        tryVerify(function() { return bubble.visible }, 1000)
        host.destroy()
        tryVerify(function() { return bubble === null || !bubble.visible }, 1000)
    }

    function test_zero_delay_shows_on_entry() {
        const host = make_host()
        host.trigger.delay = 0
        enter(host, 5, 5)
        verify(host.trigger.popup_item !== null)
        compare(show_spy.count, 1)
    }
}
