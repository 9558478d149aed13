import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "QueueSidePanel"
    when: windowShown
    visible: true
    width: 360
    height: 400

    Component {
        id: panel_component
        QueueSidePanel {
            width: 312
            height: 336
        }
    }

    SignalSpy { id: spy }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.custom_palette = false
        spy.clear()
        spy.target = null
    }

    function make(props) {
        const panel = createTemporaryObject(panel_component, test_case, props || {})
        verify(panel !== null)
        return panel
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

    // A panel with n loaded rows starting at queue position `first`.
    function filled(n, first, total, extra) {
        const titles = [], keys = [], subtitles = [], durations = []
        for (let i = 0; i < n; ++i) {
            titles.push("Song " + i)
            keys.push("/music/" + i + ".mp3")
            subtitles.push(i === 1 ? "" : "Artist " + i)
            durations.push("3:0" + i)
        }
        const props = { total_count: total, first_row: first, rows: titles, row_keys: keys,
                        row_subtitles: subtitles, row_durations: durations }
        for (const k in extra || {})
            props[k] = extra[k]
        return make(props)
    }

    function row_at(panel, i) {
        return part(part(panel, "queue_list"), "queue_row_" + i)
    }

    function test_count_and_body_data() {
        return [
            { tag: "empty", count: 0, text: "0 canciones", empty: true, list: false },
            { tag: "one", count: 1, text: "1 canción", empty: false, list: true },
            { tag: "two", count: 2, text: "2 canciones", empty: false, list: true },
            { tag: "negative", count: -1, text: "-1 canciones", empty: false, list: false },
        ]
    }

    function test_count_and_body(data) {
        const panel = filled(Math.max(data.count, 0), 0, data.count)
        compare(part(panel, "queue_count").text, data.text)
        compare(part(panel, "queue_title").text, "Cola de reproducción")
        compare(exists(panel, "queue_empty_state"), data.empty)
        compare(exists(panel, "queue_list"), data.list)
        if (data.empty) {
            compare(part(panel, "empty_heading").text, "Cola vacía")
            compare(part(panel, "empty_hint").text, "Añade canciones desde tu biblioteca")
        }
    }

    // A queue that empties and fills again gets a new list that still
    // reaches the panel: its rows show the panel's titles and play through it.
    function test_list_comes_back_after_the_queue_empties() {
        const panel = filled(3, 0, 3)
        panel.total_count = 0
        verify(!exists(panel, "queue_list"))
        panel.rows = ["Otra"]
        panel.row_keys = ["/music/otra.mp3"]
        panel.total_count = 1
        verify(exists(panel, "queue_list"))
        const row = row_at(panel, 0)
        compare(part(row, "row_title").text, "Otra")
        spy.target = panel
        spy.signalName = "play_position"
        mouseClick(part(row, "row_play_touch"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 0)
    }

    function test_english_texts() {
        test_language.set_english(true)
        const panel = make()
        compare(part(panel, "queue_title").text, "Play queue")
        compare(part(panel, "queue_count").text, "0 songs")
        compare(part(panel, "empty_heading").text, "Queue is empty")
        compare(part(panel, "empty_hint").text, "Add songs from your library")
        compare(part(panel, "view_queue_button").Accessible.name, "View queue (Ctrl+Q)")
        panel.rows = ["Song"]
        panel.row_keys = ["/a.mp3"]
        panel.total_count = 1
        compare(part(panel, "queue_count").text, "1 song")
        const row = row_at(panel, 0)
        compare(part(row, "row_subtitle").text, "In the queue")
        compare(row.Accessible.name, "Song. . Press Enter and use ↑ or ↓ to move the song.")
        compare(part(row, "row_play_button").Accessible.name, "Play song")
        compare(part(row, "row_remove_button").Accessible.name, "Remove from queue")
    }

    function test_emptied_queue_clears_list_state() {
        const panel = filled(3, 0, 3)
        panel.move_mode = true
        panel.selected_key = "/music/1.mp3"
        panel.drag_key = "/music/1.mp3"
        panel.dragging = true
        panel.scroll_y = -20
        panel.total_count = 0
        compare(panel.move_mode, false)
        compare(panel.list_has_focus, false)
        compare(panel.selected_key, "")
        compare(panel.drag_key, "")
        compare(panel.dragging, false)
        verify(exists(panel, "queue_empty_state"))
        // The scroll position belongs to the panel and survives the list.
        compare(panel.scroll_y, -20)
    }

    function test_row_shift_keeps_songs_in_view_data() {
        return [
            { tag: "forward", scroll: -400, shifts: [-5], result: -150 },
            { tag: "forward and back", scroll: -400, shifts: [-5, 0], result: -400 },
            { tag: "never above the top", scroll: -100, shifts: [-5], result: 0 },
        ]
    }

    function test_row_shift_keeps_songs_in_view(data) {
        const panel = make()
        panel.scroll_y = data.scroll
        for (const s of data.shifts)
            panel.row_shift = s
        compare(panel.scroll_y, data.result)
        compare(panel.applied_row_shift, data.shifts[data.shifts.length - 1])
    }

    function test_header_button_opens_the_queue_view() {
        const panel = make()
        spy.target = panel
        spy.signalName = "view_queue"
        const button = part(panel, "view_queue_button")
        mouseClick(button)
        compare(spy.count, 1)
        button.Accessible.pressAction()
        compare(spy.count, 2)
    }

    function test_header_button_tooltip() {
        const panel = make()
        const button = part(panel, "view_queue_button")
        const trigger = part(button, "view_queue_tooltip")
        mouseMove(button, 4, 4)
        wait(200)
        mouseMove(button, 6, 6)
        // Not yet: the tooltip waits for a rest after the last move.
        wait(200)
        compare(trigger.shown, false)
        tryCompare(trigger, "shown", true, 2000)
        compare(trigger.popup_item.text, "Ver cola (Ctrl+Q)")
        mouseMove(test_case, 290, 390)
        tryCompare(trigger, "shown", false)
    }

    function test_header_geometry_data() {
        return [
            { tag: "100", percent: 100, s: 1 },
            { tag: "150", percent: 150, s: 1.5 },
            { tag: "200 clamps", percent: 200, s: 1.5 },
        ]
    }

    function test_header_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const s = data.s
        // The panel's own width in the player bar: 348 px less its paddings.
        const panel = make({ width: 312 * s })
        fuzzyCompare(part(panel, "queue_header").height, 32 * s, 1e-4)
        const button = part(panel, "view_queue_button")
        fuzzyCompare(button.width, 24 * s, 1e-4)
        fuzzyCompare(button.height, 22 * s, 1e-4)
        // The 8 px padding does not scale: the button ends 8 px from the edge.
        fuzzyCompare(button.x + button.width, 312 * s - 8, 1e-4)
        compare(button.y, 8)
        const icon = part(panel, "view_queue_icon")
        fuzzyCompare(icon.width, 14 * s, 1e-4)
        fuzzyCompare(icon.x, 5 * s, 1e-4)
        fuzzyCompare(icon.y, 4 * s, 1e-4)
        // The count sits right next to the button; the title takes the rest.
        const count = part(panel, "queue_count")
        fuzzyCompare(count.x + count.width, button.x - 5 * s, 1e-4)
        fuzzyCompare(part(panel, "queue_empty_state").y, 36 * s, 1e-4)
        panel.total_count = 3
        fuzzyCompare(part(panel, "queue_list").y, 36 * s, 1e-4)
        fuzzyCompare(part(panel, "queue_list").height, 336 - 36 * s, 1e-4)
    }

    // The title and the count are whole at the panel's own width (348 px
    // less its paddings): a five-digit count takes a line of its own, and
    // the list follows the header down.
    function test_header_texts_stay_whole_data() {
        const rows = []
        for (const lang of ["es", "en"]) {
            for (const percent of [100, 150]) {
                for (const total of [3, 1234, 12345, 123456])
                    rows.push({ tag: lang + " " + percent + " % " + total, english: lang === "en",
                                percent: percent, total: total })
            }
        }
        return rows
    }

    function test_header_texts_stay_whole(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.percent
        const panel = make({ total_count: data.total, width: 312 * data.percent / 100 })
        const title = part(panel, "queue_title")
        const count = part(panel, "queue_count")
        const button = part(panel, "view_queue_button")
        const header = part(panel, "queue_header")
        verify(!title.truncated, title.text)
        verify(title.width >= title.implicitWidth - 1e-4, title.width + " < " + title.implicitWidth)
        fuzzyCompare(count.width, count.implicitWidth, 1e-4)
        verify(count.x >= 0 && count.x + count.width <= panel.width - 8 + 1e-4, "count inside")
        const same_line = count.y < title.y + title.height
        if (same_line)
            verify(title.x + title.width <= count.x + 1e-4 && count.x + count.width <= button.x + 1e-4,
                   "title, count, button side by side")
        else
            verify(count.y >= title.y + title.height - 1e-4 && count.y + count.height <= header.height + 1e-4,
                   "the count under the title, inside the header")
        if (data.total === 3)
            verify(same_line, "a short count stays beside the title")
        fuzzyCompare(part(panel, "queue_list").y, header.height + 4 * data.percent / 100, 1e-4)
    }

    function test_row_buttons_pass_queue_positions() {
        const panel = filled(5, 40, 60)
        const row = row_at(panel, 3)
        verify(row !== undefined)
        spy.target = panel
        spy.signalName = "play_position"
        mouseClick(part(row, "row_play_touch"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 43)
        spy.clear()
        spy.signalName = "remove_position"
        mouseClick(part(row, "row_remove_touch"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 43)
        // A press on the buttons neither selects the row nor arms a drag.
        compare(panel.selected_key, "")
        compare(panel.drag_key, "")
    }

    function test_row_lights_up_over_its_remove_button() {
        const panel = filled(2, 0, 2)
        const row = row_at(panel, 1)
        verify(Qt.colorEqual(part(row, "row_grip").color, Theme.muted_3))
        compare(part(row, "row_remove_icon").name, "queue-remove-neutral")
        mouseMove(part(row, "row_remove_touch"), 5, 5)
        tryCompare(row, "hovered", true)
        verify(Qt.colorEqual(part(row, "row_grip").color, Theme.queue_accent))
        compare(part(row, "row_remove_icon").name, "queue-remove")
        // The selected row of a focused list is outlined; in move mode it stays lit.
        part(panel, "queue_list").forceActiveFocus()
        panel.selected_key = "/music/0.mp3"
        const first = row_at(panel, 0)
        compare(first.border.width, 1)
        verify(Qt.colorEqual(first.border.color, Theme.tint_2))
        verify(Qt.colorEqual(first.color, "transparent"))
        panel.move_mode = true
        tryVerify(() => Qt.colorEqual(first.color, Theme.surface_15))
        mouseMove(test_case, 1, 1)
    }

    function test_row_texts() {
        const panel = filled(3, 0, 3)
        const with_artist = row_at(panel, 0)
        compare(part(with_artist, "row_subtitle").text, "Artist 0")
        compare(part(with_artist, "row_duration").text, "3:00")
        const without = row_at(panel, 1)
        compare(part(without, "row_subtitle").text, "En la cola")
        compare(without.Accessible.name, "Song 1. . Pulsa Enter y usa ↑ o ↓ para mover la canción.")
        compare(part(without, "row_title").textFormat, Text.PlainText)
    }

    function test_title_takes_two_lines_at_most_data() {
        return [ { tag: "100", percent: 100 }, { tag: "150", percent: 150 }, { tag: "80", percent: 80 } ]
    }

    // A long title takes two lines and the artist line stays apart from it
    // and inside the row, at every size; the cut title ends its second line
    // in "…" and the pointer resting on it shows it whole, as a long artist
    // line does.
    function test_title_takes_two_lines_at_most(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const long_title = "Una canción con un título muy largo que no cabe en ninguna columna del panel"
        const panel = make({ total_count: 1, rows: [long_title], row_keys: ["/a.mp3"], row_subtitles: ["Amélie Durand"] })
        const row = row_at(panel, 0)
        verify(row.title_height > row.line_height)
        fuzzyCompare(row.title_height, 2 * row.line_height, 1e-6)
        const title_box = part(row, "row_title_box")
        const subtitle = part(row, "row_subtitle")
        // Where the subtitle's line starts: its text is centred in its box.
        const text_top = subtitle.y + (subtitle.height - subtitle.implicitHeight) / 2
        verify(text_top >= title_box.y + title_box.height + 1.5 * s,
               "artist line at " + text_top + " under a title ending at " + (title_box.y + title_box.height))
        verify(text_top + subtitle.implicitHeight <= row.height - 1, "artist line past the row's divider")
        verify(title_box.y >= 0)
        fuzzyCompare(row.height, 50 * s, 1e-6)
        const title = part(row, "row_title")
        verify(title.truncated, "the title is cut")
        compare(title.elide, Text.ElideRight)
        compare(title.lineCount, 2)
        const rest_on = (text, whole) => {
            const area = part(text, text === title ? "row_title_tooltip" : "row_subtitle_tooltip")
            mouseMove(test_case, 1, 1)
            mouseMove(text, 10, text.height / 2)
            tryVerify(() => area.popup_item !== null && area.popup_item.visible, 2000, "tooltip on " + whole)
            compare(area.popup_item.bubble.text, whole)
            mouseMove(test_case, 1, 1)
            tryCompare(area, "popup_item", null)
        }
        rest_on(title, long_title)
        panel.row_subtitles = ["Amélie Durand, Orquesta Sinfónica de la Ciudad y su Coro de Cámara"]
        const subtitle_now = part(row_at(panel, 0), "row_subtitle")
        verify(subtitle_now.truncated)
        rest_on(subtitle_now, panel.row_subtitles[0])
        panel.rows = ["Short"]
        fuzzyCompare(row_at(panel, 0).title_height, row.line_height, 1e-6)
        fuzzyCompare(part(row_at(panel, 0), "row_title_box").y, 3 * s, 1e-6)
        verify(!part(row_at(panel, 0), "row_title").truncated)
        compare(findChild(row_at(panel, 0), "row_title_tooltip"), null)
    }

    function test_thumbnail_or_placeholder_data() {
        return [
            { tag: "no flags", flags: [], thumbnail: false },
            { tag: "flag off", flags: [false], thumbnail: false },
            { tag: "flag on", flags: [true], thumbnail: true },
        ]
    }

    function test_thumbnail_or_placeholder(data) {
        const panel = make({ total_count: 1, rows: ["Song"], row_keys: ["/a.mp3"], row_has_thumbnail: data.flags })
        const row = row_at(panel, 0)
        compare(exists(row, "row_thumbnail"), data.thumbnail)
        compare(exists(row, "row_placeholder"), !data.thumbnail)
    }

    Component {
        id: red_square_component
        Rectangle { width: 40; height: 40; color: "#d02020" }
    }

    // A square thumbnail fills the cover box inside its rounded corners:
    // the box's corner shows the box's own fill, its middle the picture.
    function test_thumbnail_keeps_the_cover_boxs_round_corners() {
        const square = createTemporaryObject(red_square_component, test_case)
        let picture = null
        square.grabToImage(result => { picture = result.image })
        tryVerify(() => picture !== null)
        const panel = make({ total_count: 1, rows: ["Song"], row_keys: ["/a.mp3"], row_has_thumbnail: [true],
                             row_thumbnails: [picture] })
        const box = part(row_at(panel, 0), "row_cover_box")
        waitForRendering(panel)
        const shot = grabImage(test_case)
        const at = (x, y) => {
            const p = box.mapToItem(test_case, x, y)
            return shot.pixel(p.x, p.y)
        }
        verify(Qt.colorEqual(at(box.width / 2, box.height / 2), "#d02020"), "middle")
        verify(!Qt.colorEqual(at(0.5, 0.5), "#d02020"), "top left corner: " + at(0.5, 0.5))
        verify(!Qt.colorEqual(at(box.width - 0.5, box.height - 0.5), "#d02020"), "bottom right corner")
    }

    function test_press_selects_and_drag_drops() {
        const panel = filled(4, 0, 4)
        const list = part(panel, "queue_list")
        const area = part(list, "queue_drag_area")
        spy.target = panel
        spy.signalName = "drop_row"
        // A press on row 1 selects it and arms a drag; a short move starts none.
        panel.keyboard_nav_active = true
        mousePress(area, 60, 75)
        compare(panel.keyboard_nav_active, false)
        compare(panel.list_has_focus, true)
        compare(panel.selected_key, "/music/1.mp3")
        compare(panel.drag_key, "/music/1.mp3")
        compare(panel.dragging, false)
        mouseMove(area, 60, 77)
        compare(panel.dragging, false)
        mouseRelease(area, 60, 77)
        compare(spy.count, 0)
        compare(panel.drag_key, "")
        // A drag onto the boundary before row 3.
        mousePress(area, 60, 75)
        mouseMove(area, 60, 100)
        mouseMove(area, 60, 148)
        compare(panel.dragging, true)
        verify(exists(list, "queue_drop_indicator"))
        mouseRelease(area, 60, 148)
        compare(panel.dragging, false)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "/music/1.mp3")
        compare(spy.signalArguments[0][1], "/music/3.mp3")
        compare(spy.signalArguments[0][2], false)
    }

    function test_release_outside_the_list_drops_nothing() {
        const panel = filled(3, 0, 3)
        const list = part(panel, "queue_list")
        const area = part(list, "queue_drag_area")
        spy.target = panel
        spy.signalName = "drop_row"
        mousePress(area, 60, 20)
        mouseMove(area, 60, 60)
        mouseMove(area, list.content_width + 10, 60)
        mouseRelease(area, list.content_width + 10, 60)
        compare(spy.count, 0)
        compare(panel.dragging, false)
        compare(panel.drag_key, "")
    }

    function test_drop_below_the_last_row_is_at_end() {
        const panel = filled(2, 0, 2)
        const area = part(part(panel, "queue_list"), "queue_drag_area")
        spy.target = panel
        spy.signalName = "drop_row"
        mousePress(area, 60, 20)
        mouseMove(area, 60, 60)
        mouseMove(area, 60, 99)
        mouseRelease(area, 60, 99)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "/music/0.mp3")
        compare(spy.signalArguments[0][1], "/music/1.mp3")
        compare(spy.signalArguments[0][2], true)
    }

    function test_keys_step_and_move_data() {
        return [
            { tag: "down", key: Qt.Key_Down, mods: Qt.NoModifier, move_mode: false, step: 1, move: false },
            { tag: "up in move mode", key: Qt.Key_Up, mods: Qt.NoModifier, move_mode: true, step: -1, move: true },
            { tag: "control up", key: Qt.Key_Up, mods: Qt.ControlModifier, move_mode: false, step: -1, move: true },
            { tag: "alt up", key: Qt.Key_Up, mods: Qt.AltModifier, move_mode: false, step: 0, move: false },
            { tag: "shift down", key: Qt.Key_Down, mods: Qt.ShiftModifier, move_mode: false, step: 0, move: false },
        ]
    }

    function test_keys_step_and_move(data) {
        const panel = filled(3, 0, 3)
        const list = part(panel, "queue_list")
        list.forceActiveFocus()
        compare(panel.list_has_focus, true)
        panel.selected_key = "/music/0.mp3"
        panel.move_mode = data.move_mode
        spy.target = panel
        spy.signalName = "step_selection"
        keyClick(data.key, data.mods)
        compare(spy.count, data.step === 0 ? 0 : 1)
        if (data.step !== 0) {
            compare(spy.signalArguments[0][0], data.step)
            compare(spy.signalArguments[0][1], data.move)
        }
    }

    function test_return_toggles_move_mode_and_focus_loss_ends_it() {
        const panel = filled(3, 0, 3)
        const list = part(panel, "queue_list")
        list.forceActiveFocus()
        // Without a selection Return is not the list's.
        keyClick(Qt.Key_Return)
        compare(panel.move_mode, false)
        panel.selected_key = "/music/2.mp3"
        keyClick(Qt.Key_Return)
        compare(panel.move_mode, true)
        keyClick(Qt.Key_Escape)
        compare(panel.move_mode, false)
        keyClick(Qt.Key_Return)
        compare(panel.move_mode, true)
        test_case.forceActiveFocus()
        compare(panel.list_has_focus, false)
        compare(panel.move_mode, false)
    }

    function test_paging_near_the_ends_data() {
        return [
            { tag: "more below", first: 0, total: 30, scroll_to_end: true, direction: 1 },
            { tag: "whole queue loaded", first: 0, total: 15, scroll_to_end: true, direction: 0 },
            { tag: "rows above", first: 5, total: 20, scroll_to_end: false, direction: -1 },
            { tag: "at the top of the queue", first: 0, total: 30, scroll_to_end: false, direction: 0 },
        ]
    }

    function test_paging_near_the_ends(data) {
        const panel = filled(15, data.first, data.total)
        const list = part(panel, "queue_list")
        spy.target = panel
        spy.signalName = "request_page"
        if (data.scroll_to_end) {
            panel.scroll_y = -(list.content_height - list.visible_height)
        }
        mouseWheel(list, 50, 50, 0, data.scroll_to_end ? -120 : 120)
        if (data.direction === 0) {
            compare(spy.count, 0)
        } else {
            verify(spy.count >= 1)
            compare(spy.signalArguments[0][0], data.direction)
        }
    }

    // The bar sits at the list's right edge while the rows overflow it; its
    // handle dragged to the far end takes the list there and asks for the
    // next page.
    function test_scroll_bar_drags_the_list_and_pages() {
        const panel = filled(15, 0, 30)
        const list = part(panel, "queue_list")
        const scroller = part(list, "queue_scroller")
        const bar = part(list, "queue_scroll_bar")
        verify(bar.visible)
        compare(bar.mapToItem(scroller, 0, 0).x + bar.width, scroller.width)
        spy.target = panel
        spy.signalName = "request_page"
        mousePress(bar, bar.width / 2, 6)
        mouseMove(bar, bar.width / 2, bar.height / 2)
        mouseMove(bar, bar.width / 2, bar.height + 50)
        compare(scroller.contentY, list.content_height - scroller.height)
        verify(spy.count >= 1)
        compare(spy.signalArguments[spy.count - 1][0], 1)
        mouseRelease(bar, bar.width / 2, bar.height + 50)
        // A list its rows fit shows no bar to take the rows' presses.
        const short_panel = filled(2, 0, 2)
        verify(!part(part(short_panel, "queue_list"), "queue_scroll_bar").visible)
    }

    function test_scroll_follows_the_panel_both_ways() {
        const panel = filled(15, 0, 15)
        const list = part(panel, "queue_list")
        const scroller = part(list, "queue_scroller")
        panel.scroll_y = -100
        compare(scroller.contentY, 100)
        scroller.contentY = 150
        compare(panel.scroll_y, -150)
        compare(panel.list_view_height, list.height)
        // Rows narrow while a scroll bar can appear.
        fuzzyCompare(list.content_width, 312 - 20, 1e-6)
    }

    function test_placeholder_follows_the_custom_palette() {
        Theme.queue_color = "#112233"
        const panel = make({ total_count: 1, rows: ["Song"], row_keys: ["/a.mp3"] })
        const icon = part(row_at(panel, 0), "row_placeholder")
        verify(Qt.colorEqual(icon.color, Theme.tint_2))
        Theme.custom_palette = true
        verify(Qt.colorEqual(icon.color, "#112233"))
        Theme.queue_color = "transparent"
    }
}
