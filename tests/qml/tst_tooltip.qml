import QtQuick
import QtQuick.Controls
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
        const long_text = "Alternar reproducción aleatoria"
        return [
            { tag: "short text at 100", percent: 100, text: "a", width: 52, height: 18, font: 11 },
            { tag: "long text at 100", percent: 100, text: long_text, width: -1, height: 18, font: 11 },
            { tag: "short text at 150", percent: 150, text: "a", width: 78, height: 27, font: 16.5 },
            { tag: "long text at 150", percent: 150, text: long_text, width: -1, height: 27, font: 16.5 },
            { tag: "below 80 keeps 80", percent: 50, text: "a", width: 41.6, height: 14.4, font: 8.8 },
            { tag: "above 150 keeps 150", percent: 300, text: "a", width: 78, height: 27, font: 16.5 },
        ]
    }

    // A text that fits in the window is never cut: the bubble takes its
    // whole width (-1 in the table), however long it is.
    function test_bubble_size(data) {
        Theme.interface_scale_percent = data.percent
        const bubble = createTemporaryObject(bubble_component, test_case, { text: data.text })
        const label = findChild(bubble, "tooltip_text")
        const width = data.width >= 0 ? data.width : bubble.text_natural_width + Theme.px(10)
        if (data.width < 0)
            verify(bubble.text_natural_width > Theme.px(120), "longer than the old limit")
        fuzzyCompare(bubble.width, width, 0.01)
        fuzzyCompare(bubble.height, data.height, 0.01)
        compare(label.font.pixelSize, Math.round(data.font))
        fuzzyCompare(label.width, width - Theme.px(10), 0.01)
        compare(label.truncated, false)
        compare(label.lineCount, 1)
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

    Component {
        id: busy_component
        // What keeps a window drawing while the pointer rests elsewhere: a
        // level bar that never stops, or a field's blinking cursor.
        Item {
            property string what: "animation"
            x: 220
            y: 200
            width: 120
            height: 30
            Rectangle {
                width: 20
                height: 20
                visible: parent.what === "animation"
                color: "#7C5CD6"
                NumberAnimation on rotation {
                    running: parent.visible
                    from: 0
                    to: 360
                    duration: 400
                    loops: Animation.Infinite
                }
            }
            TextInput {
                anchors.fill: parent
                visible: parent.what === "field"
                focus: visible
                text: "bus"
                Component.onCompleted: if (visible) forceActiveFocus()
            }
        }
    }

    // The window hands its hover handlers the pointer's place again on
    // every frame that changed something; a pointer that stays put has
    // rested, whatever is drawn elsewhere.
    function test_opens_while_the_window_keeps_drawing_data() {
        return [
            { tag: "an animation runs", what: "animation" },
            { tag: "a field has the keyboard and its cursor blinks", what: "field" },
        ]
    }

    function test_opens_while_the_window_keeps_drawing(data) {
        const busy = createTemporaryObject(busy_component, test_case, { what: data.what })
        verify(busy !== null)
        const host = make_host()
        mouseMove(test_case, 390, 290)
        mouseMove(host, 10, 10)
        tryCompare(host.trigger, "has_hover", true)
        tryVerify(() => host.trigger.popup_item !== null, 2000, "opened after its rest")
        compare(host.trigger.popup_item.bubble.text, "Reproducir")
        mouseMove(test_case, 390, 290)
        tryCompare(host.trigger, "popup_item", null)
        // Away from where the next cases place their controls.
        mouseMove(test_case, 1, 1)
    }

    // The pointer's same place again is no move: it neither starts the
    // rest anew nor, after a scroll ended the visit, starts another visit.
    function test_the_same_place_again_is_no_move() {
        const host = make_host()
        enter(host, 10, 10)
        wait(300)
        host.trigger.move_pointer(10, 10)
        wait(300)
        verify(host.trigger.popup_item !== null, "the rest was not started anew")

        host.trigger.set_hover(false)

        // The row moves up under the still pointer, and the window tells it
        // the same place, lower in the row: the scroll ended the visit and
        // only a move of the pointer starts the next.
        const list = createTemporaryObject(list_component, test_case)
        mouseMove(test_case, 390, 290)
        mouseMove(list, 100, 20)
        const row = row_at(list, 20)
        tryCompare(row.trigger, "has_hover", true)
        list.contentY = 8
        compare(row.trigger.has_hover, false)
        wait(row.trigger.delay + 300)
        compare(row.trigger.has_hover, false)
        compare(row.trigger.popup_item, null)
        mouseMove(list, 100, 24)
        tryVerify(() => row.trigger.popup_item !== null, 1500)
        mouseMove(test_case, 1, 1)
        tryCompare(row.trigger, "popup_item", null)
    }

    Component {
        id: covered_component
        // A control with a tooltip under a view that takes the pointer's
        // hover and lets the wheel through, as the queue view over a list.
        Item {
            property alias trigger: covered_area
            property alias cover: cover
            x: 20
            y: 160
            width: 200
            height: 60
            TooltipTriggerArea {
                id: covered_area
                anchors.fill: parent
                text: "Seleccionar canción o abrir/plegar carpeta"
            }
            Rectangle {
                id: cover
                visible: false
                anchors.fill: parent
                color: "#4D101729"
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                }
            }
        }
    }

    // The view opens over the control under a still pointer and ends its
    // visit; the wheel turned there then is no pointer coming to it.
    function test_a_wheel_over_a_covered_control_opens_nothing() {
        const covered = createTemporaryObject(covered_component, test_case)
        mouseMove(test_case, 390, 290)
        mouseMove(covered, 50, 30)
        tryCompare(covered.trigger, "has_hover", true)
        covered.cover.visible = true
        tryCompare(covered.trigger, "has_hover", false)
        mouseWheel(covered, 50, 30, 0, 120)
        wait(covered.trigger.delay + 300)
        compare(covered.trigger.has_hover, false)
        compare(covered.trigger.popup_item, null)
        mouseMove(test_case, 1, 1)
    }

    // A tooltip opening closes any other of the window, even one whose
    // area was never told that the pointer left.
    function test_one_tooltip_open_at_a_time() {
        const first = make_host()
        const second = createTemporaryObject(host_component, test_case, { x: 200, y: 150, tip: "Silenciar" })
        first.trigger.delay = 0
        second.trigger.delay = 0
        enter(first, 5, 5)
        verify(first.trigger.popup_item !== null)
        enter(second, 5, 5)
        verify(second.trigger.popup_item !== null)
        compare(first.trigger.popup_item, null)
        compare(first.trigger.shown, false)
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

    Component {
        id: dragged_component
        Rectangle { width: 10; height: 10 }
    }

    // A drag that comes over the control (a song dragged onto the queue)
    // closes its tooltip. The drag watch is made with the pointer's first
    // visit: an area never visited makes none.
    function test_drag_over_the_control_closes_its_tooltip() {
        const host = make_host()
        compare(host.trigger.hover_parts, null)
        enter(host, 10, 10)
        verify(host.trigger.hover_parts !== null)
        tryVerify(function() { return host.trigger.popup_item !== null }, 1500)
        const dragged = createTemporaryObject(dragged_component, test_case)
        dragged.Drag.active = true
        dragged.x = host.x + 20
        dragged.y = host.y + 10
        tryCompare(host.trigger, "popup_item", null)
        compare(host.trigger.has_hover, false)
        compare(close_spy.count, 1)
        dragged.Drag.active = false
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

    Component {
        id: clipped_host_component
        // A small clipping box holds the control, as list rows and side
        // panels do.
        Item {
            property alias trigger: clipped_area
            property alias tip: clipped_area.text
            clip: true
            width: 60
            height: 24
            TooltipTriggerArea {
                id: clipped_area
                anchors.fill: parent
                delay: 0
            }
        }
    }

    function bubble_colour_at(image, x, y) {
        return image.pixel(Math.round(x), Math.round(y))
    }

    // Wherever the control sits, even in a clipping box at the window's
    // edge, the whole bubble and its whole text are drawn inside the window.
    function test_whole_tooltip_inside_window_data() {
        const long_text = "Buscar canciones y álbumes en toda la biblioteca"
        const endless = "Mostrar subcarpetas ".repeat(12)
        return [
            { tag: "middle", x: 150, y: 100, px: 10, py: 10, text: "Abrir vista: Canciones" },
            { tag: "right edge", x: 340, y: 100, px: 50, py: 10, text: long_text },
            { tag: "bottom edge", x: 150, y: 276, px: 10, py: 20, text: "Añadir carpeta" },
            { tag: "bottom right corner", x: 340, y: 276, px: 58, py: 22, text: long_text },
            { tag: "left edge, wider than the box", x: 0, y: 40, px: 2, py: 5, text: long_text },
            { tag: "wider than the window", x: 20, y: 60, px: 30, py: 10, text: endless },
            { tag: "at 150", x: 300, y: 270, px: 40, py: 20, text: long_text, percent: 150 },
        ]
    }

    function test_whole_tooltip_inside_window(data) {
        Theme.interface_scale_percent = data.percent || 100
        const host = createTemporaryObject(clipped_host_component, test_case, { x: data.x, y: data.y, tip: data.text })
        host.trigger.move_pointer(data.px, data.py)
        host.trigger.set_hover(true)
        const popup = host.trigger.popup_item
        verify(popup !== null)
        tryVerify(function() { return popup.opened }, 1000)
        const bubble = popup.bubble
        const label = findChild(bubble, "tooltip_text")
        const corner = bubble.mapToItem(null, 0, 0)
        // The bubble lies in the window.
        verify(corner.x >= -0.5 && corner.y >= -0.5, "top left inside: " + corner.x + ", " + corner.y)
        verify(corner.x + bubble.width <= test_case.width + 0.5, "right edge inside")
        verify(corner.y + bubble.height <= test_case.height + 0.5, "bottom edge inside")
        // The popup's size is the bubble's: nothing of it is cut off.
        fuzzyCompare(popup.width, bubble.width, 0.01)
        fuzzyCompare(popup.height, bubble.height, 0.01)
        // The text fits the bubble, uncut, on as many lines as it needs.
        verify(label.x >= 0 && label.x + label.width <= bubble.width + 0.5, "text inside the bubble's width")
        verify(label.y >= 0 && label.y + label.height <= bubble.height + 0.5, "text inside the bubble's height")
        compare(label.truncated, false)
        verify(label.contentWidth <= label.width + 0.5, "text no wider than its area")
        verify(label.contentHeight <= label.height + 0.5, "text no taller than its area")
        compare(label.text, data.text)
        if (data.text.length > 100)
            verify(label.lineCount > 1, "a text wider than the window wraps")
        // What the window shows: the bubble's colour at all four corners of
        // its box, so no clipping box cut it.
        let image = null
        tryVerify(function() { image = grabImage(test_case); return image.pixel(Math.round(corner.x + bubble.width / 2), Math.round(corner.y + 1)) !== undefined }, 1000)
        const inset = Theme.px(4)
        const points = [[inset, inset], [bubble.width - inset, inset], [inset, bubble.height - inset],
                        [bubble.width - inset, bubble.height - inset]]
        for (const p of points)
            compare(String(image.pixel(Math.round(corner.x + p[0]), Math.round(corner.y + p[1]))), String(bubble.color),
                    "bubble drawn at " + p)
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

    Component {
        id: menu_component
        // A menu whose entry has a tooltip.
        Popup {
            property alias trigger: menu_area
            x: 40
            y: 40
            width: 120
            height: 60
            closePolicy: Popup.NoAutoClose
            Item {
                anchors.fill: parent
                TooltipTriggerArea {
                    id: menu_area
                    anchors.fill: parent
                    text: "Subir Artista"
                    delay: 0
                }
            }
        }
    }

    Component {
        id: nested_host_component
        Item {
            property alias trigger: nested.trigger
            property alias inner: nested
            width: 200
            height: 100
            Rectangle {
                id: nested
                property alias trigger: nested_area
                width: 100
                height: 40
                TooltipTriggerArea {
                    id: nested_area
                    anchors.fill: parent
                    text: "Quitar carpeta"
                    delay: 0
                }
            }
        }
    }

    // However its control goes away, the bubble goes with it: the host is
    // destroyed, hidden, its view hidden, taken out of the window, or the
    // menu that holds it closes.
    function test_closes_with_its_host_data() {
        return [
            { tag: "host destroyed", how: "destroy" },
            { tag: "host hidden", how: "hide" },
            { tag: "view around it hidden", how: "hide_outer" },
            { tag: "taken out of the window", how: "unparent" },
            { tag: "menu closed", how: "menu" },
        ]
    }

    function test_closes_with_its_host(data) {
        let holder
        if (data.how === "menu") {
            holder = createTemporaryObject(menu_component, test_case)
            holder.open()
            tryVerify(function() { return holder.opened }, 1000)
        } else {
            holder = createTemporaryObject(nested_host_component, test_case)
        }
        const area = holder.trigger
        area.move_pointer(5, 5)
        area.set_hover(true)
        const popup = area.popup_item
        verify(popup !== null)
        tryVerify(function() { return popup.opened }, 1000)
        const bubble = popup.bubble
        if (data.how === "destroy")
            holder.destroy()
        else if (data.how === "hide")
            holder.inner.visible = false
        else if (data.how === "hide_outer")
            holder.visible = false
        else if (data.how === "unparent")
            holder.parent = null
        else
            holder.close()
        tryVerify(function() { return bubble === null || !bubble.visible || bubble.window === null }, 1000,
                  "the bubble is gone")
        if (data.how !== "destroy") {
            compare(area.popup_item, null)
            compare(area.shown, false)
        }
    }

    Component {
        id: plain_menu_component
        // A menu as the rows open one: a popup with entries of its own.
        Popup {
            property alias entry_trigger: entry_area
            closePolicy: Popup.CloseOnEscape
            width: 160
            height: 60
            Item {
                anchors.fill: parent
                TooltipTriggerArea {
                    id: entry_area
                    anchors.fill: parent
                    text: "Añadir a la cola"
                }
            }
        }
    }

    // A menu opened from a control closes the control's tooltip, and no
    // rest over the control brings it back over the menu; the menu's own
    // entries still explain themselves. Once the menu closes the control
    // waits afresh.
    function test_menu_from_its_control_closes_the_tooltip() {
        const host = make_host()
        mouseMove(test_case, 390, 290)
        mouseMove(host, 20, 20)
        tryVerify(() => host.trigger.popup_item !== null, 1500)
        // The menu opens just below the pointer, as a right click opens it.
        const menu = createTemporaryObject(plain_menu_component, host, { x: 20, y: 28 })
        menu.open()
        compare(host.trigger.popup_item, null)
        compare(close_spy.count, 1)
        compare(host.trigger.has_hover, true)
        // Resting and moving over the control opens nothing above the menu.
        mouseMove(host, 24, 22)
        wait(700)
        compare(host.trigger.popup_item, null)
        // The menu's entry has its tooltip.
        mouseMove(menu.contentItem, 30, 30)
        tryVerify(() => menu.entry_trigger.popup_item !== null, 1500)
        compare(menu.entry_trigger.popup_item.bubble.text, "Añadir a la cola")
        mouseMove(host, 24, 22)
        tryCompare(menu.entry_trigger, "popup_item", null)
        menu.close()
        tryCompare(menu, "visible", false)
        tryVerify(() => host.trigger.popup_item !== null, 1500)
        compare(host.trigger.popup_item.bubble.text, "Reproducir")
        // Away from where the next cases place their controls.
        mouseMove(test_case, 1, 1)
    }

    Component {
        id: list_component
        // A scrolled list of rows that explain themselves, as the song
        // lists are, with room beside it for the pointer to go.
        ListView {
            x: 10
            y: 10
            width: 200
            height: 150
            clip: true
            model: 13
            delegate: Rectangle {
                required property int index
                property alias trigger: row_area
                width: 200
                height: 34
                TooltipTriggerArea {
                    id: row_area
                    anchors.fill: parent
                    text: "Seleccionar canción o abrir/plegar carpeta"
                }
            }
        }
    }

    // The row at a place of a list's view.
    function row_at(list, y) {
        return list.itemAt(100, list.contentY + y)
    }

    // The wheel moves the rows under a pointer that does not move, and no
    // pointer leave need follow: the scroll closes the open tooltip of the
    // row that went away, and stops the wait of a row that had not opened
    // yet. The pointer's next move over a row starts a new rest there.
    function test_rows_scrolled_under_a_still_pointer_close_their_tooltips() {
        const list = createTemporaryObject(list_component, test_case)
        verify(list !== null)
        const first = row_at(list, 20)
        first.trigger.move_pointer(100, 20)
        first.trigger.set_hover(true)
        tryVerify(() => first.trigger.popup_item !== null, 1500)
        list.contentY = 150
        compare(first.trigger.popup_item, null)
        compare(first.trigger.has_hover, false)

        const second = row_at(list, 20)
        verify(second !== first)
        second.trigger.move_pointer(100, 20)
        second.trigger.set_hover(true)
        list.contentY = 100
        wait(second.trigger.delay + 200)
        compare(second.trigger.popup_item, null)
        compare(second.trigger.has_hover, false)
        // Nothing brings a tooltip back without the pointer.
        compare(first.trigger.popup_item, null)
    }

    function test_zero_delay_shows_on_entry() {
        const host = make_host()
        host.trigger.delay = 0
        enter(host, 5, 5)
        verify(host.trigger.popup_item !== null)
        compare(show_spy.count, 1)
    }
}
