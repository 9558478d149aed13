import QtQuick
import QtQuick.Window
import QtTest
import Melvo

// The focus-mode panel and its window.
TestCase {
    id: test_case
    name: "FocusMode"
    when: windowShown

    Window {
        id: stage
        width: 900
        height: 700
        visible: true
    }

    Component {
        id: panel_component
        FocusModePanel {
            area_width: 800
            area_height: 600
        }
    }

    Component {
        id: window_component
        FocusModeWindow {}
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
        const panel = createTemporaryObject(panel_component, stage.contentItem, props || {})
        verify(panel !== null)
        return panel
    }

    function part(root, name) {
        const found = findChild(root, name)
        verify(found !== null, name)
        return found
    }

    function test_layout_data() {
        return [
            { tag: "800 x 600", w: 800, h: 600, percent: 100, column: 440, column_x: 180, cover: 120, cover_x: 340,
              cover_y: 26, caption: 158, title: 182, artist: 216, badge_x: 344, badge: 248, slider: 279, times: 300,
              row_x: 281, row: 322, title_font: 25 },
            { tag: "360 tall is compact", w: 800, h: 360, percent: 100, column: 440, column_x: 180, cover: 100,
              cover_x: 350, cover_y: 20, caption: 128, title: 152, artist: 186, badge_x: 344, badge: 218, slider: 249,
              times: 270, row_x: 281, row: 292, title_font: 20 },
            { tag: "400 tall is not compact", w: 400, h: 400, percent: 100, column: 336, column_x: 32, cover: 120,
              cover_x: 140, cover_y: 26, caption: 158, title: 182, artist: 216, badge_x: 144, badge: 248, slider: 279,
              times: 300, row_x: 81, row: 322, title_font: 25 },
            { tag: "399 tall is compact", w: 400, h: 399, percent: 100, column: 336, column_x: 32, cover: 100,
              cover_x: 150, cover_y: 20, caption: 128, title: 152, artist: 186, badge_x: 144, badge: 218, slider: 249,
              times: 270, row_x: 81, row: 292, title_font: 20 },
            { tag: "200 % acts as 150 %", w: 1200, h: 900, percent: 200, column: 660, column_x: 270, cover: 180,
              cover_x: 510, cover_y: 39, caption: 237, title: 273, artist: 324, badge_x: 516, badge: 372,
              slider: 418.5, times: 450, row_x: 421.5, row: 483, title_font: 38 },
        ]
    }

    function test_layout(data) {
        Theme.interface_scale_percent = data.percent
        const panel = make({ area_width: data.w, area_height: data.h })
        fuzzyCompare(panel.column_width, data.column, 0.01)
        fuzzyCompare(panel.column_x, data.column_x, 0.01)
        const cover = part(panel, "focus_cover_box")
        fuzzyCompare(cover.width, data.cover, 0.01)
        fuzzyCompare(cover.x, data.cover_x, 0.01)
        fuzzyCompare(cover.y, data.cover_y, 0.01)
        fuzzyCompare(part(panel, "focus_caption").y, data.caption, 0.01)
        const title = part(panel, "focus_title")
        fuzzyCompare(title.y, data.title, 0.01)
        compare(title.font.pixelSize, data.title_font)
        fuzzyCompare(part(panel, "focus_artist").y, data.artist, 0.01)
        const badge = part(panel, "focus_badge")
        fuzzyCompare(badge.x, data.badge_x, 0.01)
        fuzzyCompare(badge.y, data.badge, 0.01)
        const slider = part(panel, "focus_seek_slider")
        fuzzyCompare(slider.y, data.slider, 0.01)
        fuzzyCompare(slider.x, data.column_x, 0.01)
        fuzzyCompare(slider.width, data.column, 0.01)
        fuzzyCompare(part(panel, "focus_elapsed").y, data.times, 0.01)
        const row = part(panel, "focus_control_row")
        fuzzyCompare(row.x, data.row_x, 0.01)
        fuzzyCompare(row.y, data.row, 0.01)
    }

    // The cells start 8, 66, 120 and 188 px scaled into the row, and every
    // button sits 8 px (unscaled) down it; icons are centred and capped.
    function test_buttons_and_icons_data() {
        return [
            { tag: "100", percent: 100, s: 1, play_icon: 25, play_icon_at: 15.5, prev_icon: 24, prev_at: [9, 11],
              shuffle_icon: 22, shuffle_at: 12 },
            { tag: "60 acts as 80", percent: 60, s: 0.8, play_icon: 20, play_icon_at: 12.4, prev_icon: 19.2,
              prev_at: [7.2, 8.8], shuffle_icon: 17.6, shuffle_at: 9.6 },
            { tag: "200 acts as 150", percent: 200, s: 1.5, play_icon: 37.5, play_icon_at: 23.25, prev_icon: 36,
              prev_at: [13.5, 16.5], shuffle_icon: 33, shuffle_at: 18 },
        ]
    }

    function test_buttons_and_icons(data) {
        Theme.interface_scale_percent = data.percent
        const panel = make()
        const cells = [["focus_shuffle_button", 8, 46, 46], ["focus_previous_button", 66, 42, 46],
                       ["focus_play_button", 120, 56, 56], ["focus_next_button", 188, 42, 46]]
        for (const cell of cells) {
            const button = part(panel, cell[0])
            fuzzyCompare(button.x, cell[1] * data.s, 0.01)
            compare(button.y, 8)
            fuzzyCompare(button.width, cell[2] * data.s, 0.01)
            fuzzyCompare(button.height, cell[3] * data.s, 0.01)
        }
        const play_icon = part(part(panel, "focus_play_button"), "button_icon_part")
        fuzzyCompare(play_icon.width, data.play_icon, 0.01)
        fuzzyCompare(play_icon.x, data.play_icon_at, 0.01)
        fuzzyCompare(play_icon.y, data.play_icon_at, 0.01)
        const prev_icon = part(part(panel, "focus_previous_button"), "button_icon_part")
        fuzzyCompare(prev_icon.width, data.prev_icon, 0.01)
        fuzzyCompare(prev_icon.x, data.prev_at[0], 0.01)
        fuzzyCompare(prev_icon.y, data.prev_at[1], 0.01)
        const shuffle_icon = part(part(panel, "focus_shuffle_button"), "button_icon_part")
        fuzzyCompare(shuffle_icon.width, data.shuffle_icon, 0.01)
        fuzzyCompare(shuffle_icon.x, data.shuffle_at, 0.01)
    }

    function test_texts_data() {
        return [
            { tag: "es", english: false, nothing: "Nada en reproducción", caption: "Modo concentración",
              shuffle_off: "Activar reproducción aleatoria", shuffle_on: "Desactivar reproducción aleatoria",
              play: "Reproducir", pause: "Pausar", previous: "Canción anterior", next: "Canción siguiente",
              slider: "Posición: 01:02 de 03:04" },
            { tag: "en", english: true, nothing: "Nothing playing", caption: "Focus mode",
              shuffle_off: "Turn shuffle on", shuffle_on: "Turn shuffle off", play: "Play", pause: "Pause",
              previous: "Previous track", next: "Next track", slider: "Position: 01:02 of 03:04" },
        ]
    }

    function test_texts(data) {
        test_language.set_english(data.english)
        const panel = make({ position_text: "01:02", duration_text: "03:04" })
        compare(part(panel, "focus_title").text, data.nothing)
        compare(part(panel, "focus_caption").text, data.caption)
        panel.title = " "
        compare(part(panel, "focus_title").text, " ")
        compare(part(panel, "focus_shuffle_button").label, data.shuffle_off)
        panel.shuffle = true
        compare(part(panel, "focus_shuffle_button").Accessible.name, data.shuffle_on)
        compare(part(panel, "focus_play_button").label, data.play)
        panel.playing = true
        compare(part(panel, "focus_play_button").label, data.pause)
        compare(part(panel, "focus_previous_button").label, data.previous)
        compare(part(panel, "focus_next_button").label, data.next)
        compare(part(panel, "focus_seek_slider").label, data.slider)
        compare(part(panel, "focus_elapsed").text, "01:02")
        compare(part(panel, "focus_total").text, "03:04")
    }

    function test_status_keeps_its_width_over_the_badge() {
        const panel = make({ playback_status: PlaybackStatus.Stopped })
        const status = part(panel, "focus_status")
        const badge = part(panel, "focus_badge")
        compare(badge.width, 112)
        verify(status.width > badge.width)
        fuzzyCompare(status.x + status.width / 2, 56, 0.5)
    }

    function test_slider_range_data() {
        return [
            { tag: "zero", duration: 0, max: 1 },
            { tag: "negative", duration: -3, max: 1 },
            { tag: "half a second", duration: 0.5, max: 1 },
            { tag: "200 s", duration: 200, max: 200 },
        ]
    }

    function test_slider_range(data) {
        const panel = make({ duration: data.duration })
        compare(part(panel, "focus_seek_slider").maximum, data.max)
        compare(part(panel, "focus_seek_slider").minimum, 0)
    }

    // A drag keeps `dragging` set and sends one seek with the release value;
    // a cancel sends none.
    function test_seek_protocol() {
        const panel = make({ duration: 200, has_track: true, seekable: true })
        const slider = part(panel, "focus_seek_slider")
        verify(slider.enabled)
        spy.target = panel
        spy.signalName = "seek"
        mousePress(slider, slider.width / 4, slider.height / 2)
        mouseMove(slider, slider.width / 2, slider.height / 2)
        verify(panel.dragging)
        compare(spy.count, 0)
        mouseRelease(slider, slider.width / 2, slider.height / 2)
        verify(!panel.dragging)
        compare(spy.count, 1)
        fuzzyCompare(spy.signalArguments[0][0], slider.value, 0.001)
        verify(slider.value > 80 && slider.value < 120)
        // The application's writes land in the slider again.
        panel.position = 10
        compare(slider.value, 10)
        slider.forceActiveFocus()
        slider.set_value(40)
        verify(panel.dragging)
        slider.focus = false
        verify(!panel.dragging)
        compare(spy.count, 1)
    }

    function test_seek_needs_track_seekable_and_no_start_data() {
        return [
            { tag: "all", has_track: true, seekable: true, starting: false, enabled: true },
            { tag: "no track", has_track: false, seekable: true, starting: false, enabled: false },
            { tag: "not seekable", has_track: true, seekable: false, starting: false, enabled: false },
            { tag: "starting", has_track: true, seekable: true, starting: true, enabled: false },
        ]
    }

    function test_seek_needs_track_seekable_and_no_start(data) {
        const panel = make({ has_track: data.has_track, seekable: data.seekable, track_starting: data.starting })
        compare(part(panel, "focus_seek_slider").enabled, data.enabled)
    }

    // A starting track disables every button, for clicks and for the
    // accessible action; without a previous track only that button is off.
    function test_enabling_data() {
        return [
            { tag: "starting", starting: true, has_previous: true, has_next: true, fired: [] },
            { tag: "no previous", starting: false, has_previous: false, has_next: true,
              fired: ["toggle_shuffle", "play_pause", "next"] },
            { tag: "all", starting: false, has_previous: true, has_next: true,
              fired: ["toggle_shuffle", "previous", "play_pause", "next"] },
        ]
    }

    function test_enabling(data) {
        const panel = make({ track_starting: data.starting, has_previous: data.has_previous, has_next: data.has_next })
        const fired = []
        for (const name of ["toggle_shuffle", "previous", "play_pause", "next"])
            panel[name].connect(() => fired.push(name))
        const buttons = ["focus_shuffle_button", "focus_previous_button", "focus_play_button", "focus_next_button"]
        for (const name of buttons)
            mouseClick(part(panel, name))
        compare(fired, data.fired)
        fired.length = 0
        for (const name of buttons)
            part(panel, name).Accessible.pressAction()
        compare(fired, data.fired)
    }

    function test_disabled_previous_looks_off_but_keeps_its_tooltip() {
        const panel = make({ has_previous: false, has_next: true })
        const previous = part(panel, "focus_previous_button")
        verify(Qt.colorEqual(previous.icon_color, Theme.muted_2))
        verify(Qt.colorEqual(part(panel, "focus_next_button").icon_color, Theme.tint_5))
        mouseMove(previous, 10, 10)
        wait(50)
        verify(Qt.colorEqual(previous.color, "transparent"))
        const tip = part(previous, "button_tooltip")
        tryVerify(() => tip.shown, 3000)
        compare(tip.popup_item.text, "Canción anterior")
        mouseMove(stage.contentItem, 890, 690)
    }

    function test_hover_fills_previous_but_not_play() {
        const panel = make({ has_previous: true })
        const previous = part(panel, "focus_previous_button")
        mouseMove(previous, 10, 10)
        tryVerify(() => Qt.colorEqual(previous.color, Theme.surface_1))
        const play = part(panel, "focus_play_button")
        mouseMove(play, 10, 10)
        tryVerify(() => Qt.colorEqual(previous.color, "transparent"))
        verify(Qt.colorEqual(play.color, Theme.accent))
        mouseMove(stage.contentItem, 890, 690)
    }

    // The cover swaps the placeholder for the picture and every colour at once.
    function test_cover_look() {
        const panel = make({ cover_color: "#336699", cover_color_soft: "#99336699", cover_on_color: "#FFEEDD" })
        const image_part = part(panel, "focus_cover_image")
        const placeholder = part(panel, "focus_cover_placeholder")
        compare(image_part.item, null)
        verify(placeholder.item !== null)
        fuzzyCompare(placeholder.x, 30, 0.01)
        fuzzyCompare(placeholder.item.width, 60, 0.01)
        verify(Qt.colorEqual(part(panel, "focus_title").color, Theme.ink_5))
        verify(Qt.colorEqual(part(panel, "focus_badge").color, Theme.surface_15))
        panel.has_cover = true
        verify(image_part.item !== null)
        compare(placeholder.item, null)
        fuzzyCompare(image_part.x, 2, 0.01)
        fuzzyCompare(image_part.item.width, 116, 0.01)
        verify(Qt.colorEqual(part(panel, "focus_title").color, "#F7F9FF"))
        verify(Qt.colorEqual(part(panel, "focus_artist").color, "#A9BFD9"))
        verify(Qt.colorEqual(part(panel, "focus_badge").color, "#99336699"))
        // The button's colour fades over 130 ms.
        tryVerify(() => Qt.colorEqual(part(panel, "focus_play_button").color, "#336699"))
        verify(Qt.colorEqual(part(panel, "focus_play_button").icon_color, "#FFEEDD"))
        verify(Qt.colorEqual(part(panel, "focus_seek_slider").track_color, "#5B7899"))
    }

    // A new play/pause icon keeps the icon part.
    function test_play_icon_swaps_in_place() {
        const panel = make()
        const slot = part(part(panel, "focus_play_button"), "button_icon_part")
        const icon = slot.item
        compare(icon.name, "play")
        panel.playing = true
        compare(slot.item, icon)
        compare(icon.name, "pause")
    }

    // ---- the window ----

    function make_window(props) {
        const win = createTemporaryObject(window_component, test_case, props || {})
        verify(win !== null)
        return win
    }

    function test_window_sizes_data() {
        return [
            { tag: "100", percent: 100, w: 520, h: 460, min: 400 },
            { tag: "50 acts as 80", percent: 50, w: 416, h: 368, min: 320 },
            { tag: "200 acts as 150", percent: 200, w: 780, h: 690, min: 600 },
        ]
    }

    function test_window_sizes(data) {
        const win = make_window()
        win.set_interface_size(data.percent)
        compare(Theme.interface_scale_percent, data.percent)
        fuzzyCompare(win.width, data.w, 0.01)
        fuzzyCompare(win.height, data.h, 0.01)
        fuzzyCompare(win.minimumWidth, data.min, 0.01)
        fuzzyCompare(win.minimumHeight, data.min, 0.01)
        // Frameless, it is resized from its four edges and corners.
        const handles = []
        const frame = part(win.contentItem, "focus_resize_frame")
        for (let i = 0; i < frame.children.length; ++i)
            if (frame.children[i].objectName === "resize_handle")
                handles.push(frame.children[i])
        compare(handles.length, 8)
    }

    function test_window_card_data() {
        return [
            { tag: "floating", floating: true, card: [8, 8, 504, 444], radius: 18, exit: [454, 20] },
            { tag: "plain", floating: false, card: [0, 0, 520, 460], radius: 0, exit: [462, 12] },
        ]
    }

    function test_window_card(data) {
        Theme.dark_mode = false
        const win = make_window({ floating_surface: data.floating })
        win.dark_mode = true
        const card = part(win.contentItem, "focus_card")
        compare([card.x, card.y, card.width, card.height], data.card)
        compare(card.radius, data.radius)
        const exit = part(win.contentItem, "focus_exit_button")
        const at = exit.mapToItem(win.contentItem, 0, 0)
        compare([at.x, at.y], data.exit)
        // In dark mode without the classic look, the card's own colours.
        verify(Qt.colorEqual(card.color, "#101E31"))
        verify(Qt.colorEqual(win.color, data.floating ? "transparent" : "#0B1728"))
        const panel = part(win.contentItem, "focus_panel")
        compare(panel.area_width, data.card[2])
    }

    function test_window_cover_look() {
        const win = make_window({ cover_accent_color: "#336699", cover_accent_soft_color: "#99336699",
                                  cover_foreground_color: "#FFEEDD" })
        const card = part(win.contentItem, "focus_card")
        const backdrop = part(win.contentItem, "focus_backdrop")
        const scrim = part(win.contentItem, "focus_scrim")
        compare(backdrop.item, null)
        verify(Qt.colorEqual(scrim.color, "transparent"))
        verify(Qt.colorEqual(part(win.contentItem, "focus_exit_button").color, Theme.surface_7))
        win.has_cover = true
        verify(backdrop.item !== null)
        verify(Qt.colorEqual(scrim.color, "#1FC40711"))
        verify(Qt.colorEqual(card.color, "#0B1728"))
        verify(Qt.colorEqual(part(win.contentItem, "focus_exit_button").color, "#99336699"))
        verify(Qt.colorEqual(part(win.contentItem, "focus_exit_icon").color, "#FFEEDD"))
        win.has_cover = false
        compare(backdrop.item, null)
        verify(Qt.colorEqual(card.color, Theme.surface_16))
    }

    Component {
        id: striped_picture
        // A wide picture of three stripes: red, green, blue.
        Row {
            Rectangle { width: 200; height: 100; color: "#FF0000" }
            Rectangle { width: 200; height: 100; color: "#00FF00" }
            Rectangle { width: 200; height: 100; color: "#0000FF" }
        }
    }

    // The backdrop shows the whole picture, stretched to the card's shape:
    // a wide cover keeps its left and right ends on a squarer card.
    function test_window_backdrop_stretches_the_whole_picture() {
        const picture = createTemporaryObject(striped_picture, test_case)
        let grabbed = null
        picture.grabToImage((result) => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        const win = make_window({ width: 520, height: 460, has_cover: true })
        win.backdrop_image = grabbed
        win.visible = true
        const card = part(win.contentItem, "focus_card")
        waitForRendering(card)
        const shot = grabImage(card)
        // Each third of the card is its stripe, seen through the card's
        // own dark blue and the tint.
        const stripes = [[40, "red"], [260, "green"], [480, "blue"]]
        for (const [x, stripe] of stripes) {
            const seen = shot.pixel(x, 300)
            const channels = { red: seen.r, green: seen.g, blue: seen.b }
            const others = Object.keys(channels).filter(name => name !== stripe)
            verify(others.every(name => channels[stripe] > channels[name] + 0.05),
                   stripe + " at " + x + ": " + seen)
        }
        win.visible = false
    }

    // The window passes its state to the panel and the panel's actions out.
    function test_window_forwards_state_and_actions() {
        const win = make_window({ track_title: "Canción", can_go_previous: true, can_go_next: true,
                                  duration_seconds: 100, has_track: true, seekable: true })
        const panel = part(win.contentItem, "focus_panel")
        compare(panel.title, "Canción")
        compare(panel.duration, 100)
        win.position_seconds = 42
        compare(part(panel, "focus_seek_slider").value, 42)
        compare(win.seeking, false)
        const fired = []
        for (const name of ["previous_clicked", "play_pause_clicked", "next_clicked", "shuffle_clicked"])
            win[name].connect(() => fired.push(name))
        win.seek_requested.connect(s => fired.push("seek " + s))
        panel.previous()
        panel.play_pause()
        panel.next()
        panel.toggle_shuffle()
        panel.seek(12.5)
        compare(fired, ["previous_clicked", "play_pause_clicked", "next_clicked", "shuffle_clicked", "seek 12.5"])
    }

    function test_window_theme_flags_follow_its_properties() {
        const win = make_window()
        win.dark_mode = true
        verify(Theme.dark_mode)
        win.classic_look = true
        verify(Theme.classic_look)
        win.dark_mode = false
        verify(!Theme.dark_mode)
    }

    function test_window_texts_data() {
        return [
            { tag: "es", english: false, title: "Melvo · Modo concentración", exit: "Salir del modo concentración" },
            { tag: "en", english: true, title: "Melvo · Focus mode", exit: "Exit focus mode" },
        ]
    }

    function test_window_texts(data) {
        test_language.set_english(data.english)
        const win = make_window()
        compare(win.title, data.title)
        compare(part(win.contentItem, "focus_exit_button").Accessible.name, data.exit)
    }

    function test_exit_button_click() {
        const win = make_window({ floating_surface: false })
        win.visible = true
        waitForRendering(win.contentItem)
        spy.target = win
        spy.signalName = "exit_clicked"
        mouseClick(part(win.contentItem, "focus_exit_button"))
        compare(spy.count, 1)
        win.visible = false
    }
}
