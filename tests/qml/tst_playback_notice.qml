import QtQuick
import QtQuick.Window
import QtTest
import Melvo

// The playback notice card with its cover, close button and controls.
TestCase {
    id: test_case
    name: "PlaybackNotice"
    when: windowShown

    Component {
        id: window_component
        PlaybackNoticeWindow {}
    }

    SignalSpy { id: spy }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        spy.clear()
        spy.target = null
        test_language.set_english(false)
    }

    function make(props) {
        const win = createTemporaryObject(window_component, test_case, props || {})
        verify(win !== null)
        win.visible = true
        waitForRendering(win.contentItem)
        // The pointer may still be where an earlier test left it.
        leave(win)
        tryVerify(() => !win.hovered)
        return win
    }

    function part(root, name) {
        const found = findChild(root, name)
        verify(found !== null, name)
        return found
    }

    function card(win) {
        return part(win.contentItem, "notice_card")
    }

    function leave(win) {
        mouseMove(win.contentItem, -20, -20)
    }

    function test_sizes_by_interface_size_data() {
        return [
            { tag: "100", percent: 100, w: 312, h: 76, h_row: 108, text_x: 72, text_w: 202, close: [282, 7, 21, 20] },
            { tag: "50 acts as 80", percent: 50, w: 249.6, h: 60.8, h_row: 86.4, text_x: 57.6, text_w: 161.6,
              close: [225.6, 5.6, 16.8, 16] },
            { tag: "200 acts as 150", percent: 200, w: 468, h: 114, h_row: 162, text_x: 108, text_w: 303,
              close: [423, 10.5, 31.5, 30] },
        ]
    }

    function test_sizes_by_interface_size(data) {
        const win = make()
        win.set_interface_size(data.percent)
        // The window takes whole pixels; the card keeps the exact length.
        compare(win.width, Math.ceil(data.w - 0.01) === data.w ? data.w : Math.floor(data.w))
        fuzzyCompare(card(win).width, data.w, 0.01)
        fuzzyCompare(card(win).height, data.h, 0.01)
        const title = part(win.contentItem, "notice_title")
        fuzzyCompare(title.x, data.text_x, 0.01)
        fuzzyCompare(title.width, data.text_w, 0.01)
        const close = part(win.contentItem, "notice_close_button")
        fuzzyCompare(close.x, data.close[0], 0.01)
        fuzzyCompare(close.y, data.close[1], 0.01)
        fuzzyCompare(close.width, data.close[2], 0.01)
        fuzzyCompare(close.height, data.close[3], 0.01)
        win.controls_mode = "always"
        fuzzyCompare(card(win).height, data.h_row, 0.01)
    }

    function test_controls_mode_data() {
        return [
            { tag: "always", mode: "always", row: true, height: 108, surface: 108 },
            { tag: "hidden", mode: "hidden", row: false, height: 76, surface: 76 },
            { tag: "hover, pointer away", mode: "hover", row: false, height: 76, surface: 108 },
            { tag: "empty", mode: "", row: false, height: 76, surface: 108 },
            { tag: "other case", mode: "Hover", row: false, height: 76, surface: 108 },
        ]
    }

    function test_controls_mode(data) {
        const win = make({ controls_mode: data.mode })
        compare(part(win.contentItem, "notice_controls_slot").item !== null, data.row)
        compare(win.height, data.height)
        compare(win.surface_height, data.surface)
    }

    // In "hover" mode the card grows and shows the row while the pointer is
    // over it, also over its buttons, and shrinks again when it leaves.
    function test_hover_shows_the_row() {
        const win = make()
        const slot = part(win.contentItem, "notice_controls_slot")
        mouseMove(card(win), 150, 30)
        tryVerify(() => win.hovered)
        compare(win.height, 108)
        verify(slot.item !== null)
        const play = part(slot.item, "notice_play_pause_button")
        mouseMove(play, 5, 5)
        wait(50)
        verify(win.hovered)
        verify(slot.item !== null)
        leave(win)
        tryVerify(() => !win.hovered)
        compare(win.height, 76)
        compare(slot.item, null)
    }

    function test_cover_slot_data() {
        return [
            { tag: "shown", show: true, text_x: 72, text_w: 202 },
            { tag: "switched off", show: false, text_x: 13, text_w: 261 },
        ]
    }

    function test_cover_slot(data) {
        const win = make({ show_cover: data.show, has_cover: true })
        const slot = part(win.contentItem, "notice_cover_slot")
        compare(slot.item !== null, data.show)
        fuzzyCompare(part(win.contentItem, "notice_artist").x, data.text_x, 0.01)
        fuzzyCompare(part(win.contentItem, "notice_heading").width, data.text_w, 0.01)
    }

    function test_cover_and_placeholder_data() {
        return [
            { tag: "light", classic: false, dark: false, box: "#E3EFFF", icon: "#4A91F5" },
            { tag: "dark", classic: false, dark: true, box: "#223C61", icon: "#4A91F5" },
            { tag: "classic light", classic: true, dark: false, box: "#E0F5F8", icon: "#067584" },
            { tag: "classic dark", classic: true, dark: true, box: "#38294C", icon: "#08D5E6" },
        ]
    }

    function test_cover_and_placeholder(data) {
        const win = make()
        win.classic_look = data.classic
        win.dark_mode = data.dark
        const box = part(win.contentItem, "notice_cover")
        verify(Qt.colorEqual(box.color, data.box))
        const placeholder = part(box, "notice_cover_placeholder")
        const image = part(box, "notice_cover_image")
        verify(placeholder.item !== null)
        compare(image.item, null)
        verify(Qt.colorEqual(placeholder.item.color, data.icon))
        fuzzyCompare(placeholder.x, 16, 0.01)
        fuzzyCompare(placeholder.item.width, 20, 0.01)
        win.has_cover = true
        compare(placeholder.item, null)
        verify(image.item !== null)
        compare(image.item.crop, false)
    }

    function test_cover_at_150() {
        const win = make()
        win.set_interface_size(150)
        const box = part(win.contentItem, "notice_cover")
        compare([box.x, box.y, box.width, box.height, box.radius], [15, 15, 78, 78, 10.5])
        const placeholder = part(box, "notice_cover_placeholder")
        compare([placeholder.x, placeholder.item.width], [24, 30])
    }

    function test_card_colours_data() {
        return [
            { tag: "light", classic: false, dark: false, opacity: 0.8, fill: "#CCF8FAFF", border: "#DCE4EE" },
            { tag: "dark opaque", classic: false, dark: true, opacity: 1.5, fill: "#FF172233", border: "#63758F" },
            { tag: "classic light clear", classic: true, dark: false, opacity: -0.2, fill: "#00FFFAFF", border: "#DFBBD0" },
            { tag: "classic dark", classic: true, dark: true, opacity: 0.5, fill: "#802B223D", border: "#795475" },
        ]
    }

    function test_card_colours(data) {
        const win = make({ background_opacity: data.opacity })
        win.classic_look = data.classic
        win.dark_mode = data.dark
        verify(Qt.colorEqual(card(win).color, data.fill), "" + card(win).color)
        verify(Qt.colorEqual(card(win).border.color, data.border))
    }

    function test_close_icon_data() {
        return [
            { tag: "100 light", percent: 100, classic: false, dark: false, geometry: [4, 4, 13, 12], color: "#2D5C9B" },
            { tag: "150 classic dark", percent: 150, classic: true, dark: true, geometry: [6, 6, 19.5, 18],
              color: "#08D5E6" },
        ]
    }

    function test_close_icon(data) {
        const win = make()
        win.set_interface_size(data.percent)
        win.classic_look = data.classic
        win.dark_mode = data.dark
        const icon = part(win.contentItem, "notice_close_icon")
        compare([icon.x, icon.y, icon.width, icon.height], data.geometry)
        verify(Qt.colorEqual(icon.color, data.color))
    }

    // A double click on the card's texts or cover asks for the main window;
    // on the close button it only closes.
    function test_double_clicks() {
        const win = make()
        const events = []
        win.card_double_clicked.connect(() => events.push("card"))
        win.close_clicked.connect(() => events.push("close"))
        mouseDoubleClickSequence(part(win.contentItem, "notice_title"), 20, 5)
        mouseDoubleClickSequence(part(win.contentItem, "notice_cover"), 20, 20)
        compare(events, ["card", "card"])
        events.length = 0
        mouseDoubleClickSequence(part(win.contentItem, "notice_close_button"), 5, 5)
        verify(events.length >= 1)
        verify(events.indexOf("card") < 0)
        compare(events[0], "close")
        events.length = 0
        part(win.contentItem, "notice_close_button").Accessible.pressAction()
        compare(events, ["close"])
    }

    // Each control raises its own signal, then `controls_used`.
    function test_controls_order() {
        const win = make({ controls_mode: "always" })
        const events = []
        for (const name of ["previous_clicked", "play_pause_clicked", "next_clicked", "controls_used"])
            win[name].connect(() => events.push(name))
        const row = part(win.contentItem, "notice_controls")
        mouseClick(part(row, "notice_previous_button"))
        mouseClick(part(row, "notice_play_pause_button"))
        part(row, "notice_next_button").Accessible.pressAction()
        compare(events, ["previous_clicked", "controls_used", "play_pause_clicked", "controls_used",
                         "next_clicked", "controls_used"])
    }

    function test_controls_geometry_data() {
        return [
            { tag: "100", percent: 100, row: [76.5, 68, 159, 34], xs: [0, 60, 120], button: [39, 34], radius: 7,
              icon: [11, 8.5, 17] },
            { tag: "50 acts as 80", percent: 50, row: [61.2, 54.4, 127.2, 27.2], xs: [0, 48, 96], button: [31.2, 27.2],
              radius: 5.6, icon: [8.8, 6.8, 13.6] },
            { tag: "200 acts as 150", percent: 200, row: [114.75, 102, 238.5, 51], xs: [0, 90, 180],
              button: [58.5, 51], radius: 10.5, icon: [16.5, 12.75, 25.5] },
        ]
    }

    function test_controls_geometry(data) {
        const win = make({ controls_mode: "always" })
        win.set_interface_size(data.percent)
        const row = part(win.contentItem, "notice_controls")
        fuzzyCompare(row.x, data.row[0], 0.01)
        fuzzyCompare(row.y, data.row[1], 0.01)
        fuzzyCompare(row.width, data.row[2], 0.01)
        fuzzyCompare(row.height, data.row[3], 0.01)
        const names = ["notice_previous_button", "notice_play_pause_button", "notice_next_button"]
        for (let i = 0; i < 3; ++i) {
            const button = part(row, names[i])
            fuzzyCompare(button.x, data.xs[i], 0.01)
            fuzzyCompare(button.width, data.button[0], 0.01)
            fuzzyCompare(button.height, data.button[1], 0.01)
            fuzzyCompare(button.radius, data.radius, 0.01)
            const icon = part(button, "button_icon_part")
            fuzzyCompare(icon.x, data.icon[0], 0.01)
            fuzzyCompare(icon.y, data.icon[1], 0.01)
            fuzzyCompare(icon.width, data.icon[2], 0.01)
            fuzzyCompare(icon.height, data.icon[2], 0.01)
        }
    }

    function test_labels_data() {
        return [
            { tag: "es", english: false, heading: "Melvo · Ahora suena", close: "Cerrar aviso", previous: "Canción anterior",
              pause: "Pausar", resume: "Reanudar", next: "Canción siguiente", title: "Melvo · Aviso de reproducción" },
            { tag: "en", english: true, heading: "Melvo · Now playing", close: "Close notification", previous: "Previous track",
              pause: "Pause", resume: "Resume", next: "Next track", title: "Melvo · Playback notification" },
        ]
    }

    function test_labels(data) {
        test_language.set_english(data.english)
        const win = make({ controls_mode: "always" })
        compare(part(win.contentItem, "notice_heading").text, data.heading)
        compare(win.title, data.title)
        compare(part(win.contentItem, "notice_close_button").Accessible.name, data.close)
        const row = part(win.contentItem, "notice_controls")
        compare(part(row, "notice_previous_button").label, data.previous)
        compare(part(row, "notice_next_button").label, data.next)
        const play = part(row, "notice_play_pause_button")
        compare(play.label, data.resume)
        const icon = part(play, "button_icon_part").item
        compare(icon.name, "play")
        win.is_playing = true
        compare(play.label, data.pause)
        compare(part(play, "button_icon_part").item, icon)
        compare(icon.name, "pause")
        compare(part(part(row, "notice_previous_button"), "button_icon_part").item.name, "previous")
    }

    function test_icon_colours_follow_the_look_data() {
        return [
            { tag: "light", classic: false, dark: false, color: "#2D5C9B" },
            { tag: "dark", classic: false, dark: true, color: "#D7E8FF" },
            { tag: "classic", classic: true, dark: false, color: "#067584" },
            { tag: "classic dark", classic: true, dark: true, color: "#08D5E6" },
        ]
    }

    function test_icon_colours_follow_the_look(data) {
        const win = make({ controls_mode: "always" })
        win.classic_look = data.classic
        win.dark_mode = data.dark
        const row = part(win.contentItem, "notice_controls")
        for (const name of ["notice_previous_button", "notice_play_pause_button", "notice_next_button"])
            verify(Qt.colorEqual(part(part(row, name), "button_icon_part").item.color, data.color))
    }

    // The close tooltip opens after a rest and follows the play state text.
    function test_tooltips() {
        const win = make({ controls_mode: "always", track_title: "A very long title that will surely not fit in the card" })
        const tip = part(win.contentItem, "notice_close_tooltip")
        mouseMove(part(win.contentItem, "notice_close_button"), 5, 5)
        verify(!tip.shown)
        tryVerify(() => tip.shown, 3000)
        compare(tip.popup_item.text, "Cerrar aviso")
        leave(win)
        tryVerify(() => !tip.shown)
        const play = part(part(win.contentItem, "notice_controls"), "notice_play_pause_button")
        const play_tip = part(play, "button_tooltip")
        mouseMove(play, 5, 5)
        tryVerify(() => play_tip.shown, 3000)
        const popup = play_tip.popup_item
        compare(popup.text, "Reanudar")
        win.is_playing = true
        compare(play_tip.popup_item, popup)
        compare(popup.text, "Pausar")
        leave(win)
        // Long titles end in an ellipsis on one line.
        verify(part(win.contentItem, "notice_title").truncated)
    }
}
