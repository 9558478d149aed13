import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "PlaylistPage"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    // A content host with an open playlist of three songs; its own pages
    // show nothing until a test opens the playlists view.
    Component {
        id: host_component
        MainContentHost {
            width: 900
            height: 640
            shown_playlist_id: 7
            shown_playlist_name: "Viaje"
            row_count: 3
        }
    }

    Component {
        id: header_component
        PlaylistHeader { width: 600 }
    }

    Component {
        id: empty_component
        EmptyPlaylistState { width: 600; height: 400 }
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    Component {
        id: red_picture_component
        Rectangle { width: 90; height: 30; color: "#d02020" }
    }

    function spy(target, signal_name) {
        return createTemporaryObject(spy_component, tc, { target: target, signalName: signal_name })
    }

    function make_header(host_values, width) {
        const host = createTemporaryObject(host_component, tc, host_values || {})
        const header = createTemporaryObject(header_component, tc, { host: host, width: width || 600 })
        return { host: host, header: header }
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
    }

    function label(header, button) {
        return findChild(findChild(header, button), "label").text
    }

    function accessible_name(header, button) {
        return findChild(findChild(header, button), "body").Accessible.name
    }

    // --- texts ---------------------------------------------------------------

    // The song count takes the singular for one song and no grouping, and
    // the playlist's name is shown as stored.
    function test_text_lines_data() {
        return [
            { tag: "none", count: 0, subtitle: "0 canciones · PlayList local" },
            { tag: "one", count: 1, subtitle: "1 canción · PlayList local" },
            { tag: "one english", count: 1, english: true, subtitle: "1 song · local playlist" },
            { tag: "many", count: 12345, subtitle: "12345 canciones · PlayList local" },
            { tag: "english", count: 12, english: true, subtitle: "12 songs · local playlist" }
        ]
    }

    function test_text_lines(data) {
        test_language.set_english(data.english === true)
        const r = make_header({ row_count: data.count, shown_playlist_name: "<b>Viaje</b> & más" })
        compare(findChild(r.header, "subtitle_text").text, data.subtitle)
        const title = findChild(r.header, "title_text")
        compare(title.text, "<b>Viaje</b> & más")
        compare(title.textFormat, Text.PlainText)
        compare(title.Accessible.name, "<b>Viaje</b> & más")
    }

    function test_button_texts_data() {
        return [
            { tag: "spanish", english: false,
              labels: ["Reproducir", "Añadir canciones", "Editar PlayList", "Exportar", "Eliminar", "Volver a PlayList"],
              names: ["Reproducir PlayList", "Añadir canciones", "Editar PlayList", "Exportar", "Eliminar",
                      "Volver a PlayList"],
              note: "En reproducción", hint: "Arrastra las canciones para cambiar su orden" },
            { tag: "english", english: true,
              labels: ["Play", "Add songs", "Edit playlist", "Export", "Delete", "Back to playlists"],
              names: ["Play playlist", "Add songs", "Edit playlist", "Export", "Delete", "Back to playlists"],
              note: "Playing", hint: "Drag songs to reorder them" }
        ]
    }

    // Labels, tooltips and accessible names in both languages; narrow, the
    // first three lose their labels but keep their names.
    function test_button_texts(data) {
        test_language.set_english(data.english)
        const r = make_header({ playing_playlist_id: 7 }, 900)
        const buttons = ["play_button", "add_songs_button", "edit_button", "export_button", "delete_button",
                         "back_button"]
        compare(buttons.map(b => label(r.header, b)), data.labels)
        compare(buttons.map(b => accessible_name(r.header, b)), data.names)
        compare(buttons.map(b => findChild(findChild(r.header, b), "tooltip_area").text), data.names)
        compare(findChild(r.header, "primary_status_text").text, data.note)
        compare(findChild(r.header, "secondary_status_text").text, data.hint)
        r.header.width = 439
        compare(buttons.map(b => label(r.header, b)), ["", "", ""].concat(data.labels.slice(3)))
        compare(buttons.map(b => accessible_name(r.header, b)), data.names)
    }

    // --- optional parts ------------------------------------------------------

    function test_optional_parts_data() {
        return [
            { tag: "plain", description: "", playing: -1, count: 3, width: 600,
              extra: false, note: false, hint: true },
            { tag: "described", description: "Para el coche", playing: -1, count: 3, width: 600,
              extra: true, note: false, hint: true },
            { tag: "a space is a description", description: " ", playing: -1, count: 3, width: 600,
              extra: true, note: false, hint: true },
            { tag: "playing", description: "", playing: 7, count: 3, width: 600,
              extra: false, note: true, hint: true },
            { tag: "another playing", description: "", playing: 8, count: 3, width: 600,
              extra: false, note: false, hint: true },
            { tag: "empty", description: "", playing: 7, count: 0, width: 600,
              extra: false, note: true, hint: false },
            { tag: "narrow", description: "Para el coche", playing: 7, count: 3, width: 439,
              extra: true, note: false, hint: false },
            { tag: "just wide", description: "", playing: 7, count: 3, width: 440,
              extra: false, note: true, hint: true }
        ]
    }

    function test_optional_parts(data) {
        const r = make_header({ shown_playlist_description: data.description, playing_playlist_id: data.playing,
                                row_count: data.count }, data.width)
        const extra = findChild(r.header, "title_extra_text")
        compare(extra !== null, data.extra, "description line")
        if (data.extra)
            compare(extra.text, data.description)
        compare(findChild(r.header, "primary_status_text").visible, data.note, "playing note")
        compare(findChild(r.header, "secondary_status_text").visible, data.hint, "reorder hint")
    }

    // Every part follows its source without reopening the playlist.
    function test_parts_follow_the_host() {
        const r = make_header({ row_count: 0 })
        compare(findChild(r.header, "secondary_status_text").visible, false)
        compare(findChild(r.header, "title_extra_text"), null)
        r.host.row_count = 1
        compare(findChild(r.header, "secondary_status_text").visible, true)
        compare(findChild(r.header, "subtitle_text").text, "1 canción · PlayList local")
        r.host.shown_playlist_description = "Notas"
        compare(findChild(r.header, "title_extra_text").text, "Notas")
        r.host.shown_playlist_description = ""
        compare(findChild(r.header, "title_extra_text"), null)
        r.host.shown_playlist_name = "Otra"
        compare(findChild(r.header, "title_text").Accessible.name, "Otra")
        r.host.playing_playlist_id = 7
        compare(findChild(r.header, "primary_status_text").visible, true)
        // A deleted playlist, before the page goes, is not the one playing
        // while nothing plays.
        r.host.shown_playlist_id = -1
        r.host.playing_playlist_id = -1
        compare(findChild(r.header, "primary_status_text").visible, false)
    }

    // --- layout --------------------------------------------------------------

    function test_layout_data() {
        return [
            { tag: "100", size: 100, scale: 1 },
            { tag: "150", size: 150, scale: 1.5 },
            { tag: "80", size: 80, scale: 0.8 },
            { tag: "above 150", size: 200, scale: 1.5 }
        ]
    }

    function test_layout(data) {
        Theme.interface_scale_percent = data.size
        const r = make_header({ playing_playlist_id: 7, shown_playlist_description: "Notas" }, 1200)
        const s = data.scale
        fuzzyCompare(r.header.height, 167 * s, 0.01)
        for (const [name, y] of [["summary_row", 12], ["primary_actions", 79], ["secondary_actions", 118]]) {
            const row = findChild(r.header, name)
            fuzzyCompare(row.x, 12 * s, 0.01)
            fuzzyCompare(row.y, y * s, 0.01, name)
            fuzzyCompare(row.width, 1200 - 24 * s, 0.01)
        }
        fuzzyCompare(findChild(r.header, "cover_frame").width, 60 * s, 0.01)
        fuzzyCompare(findChild(r.header, "cover_frame").radius, 8 * s, 0.01)
        fuzzyCompare(findChild(r.header, "title_block").x, 72 * s, 0.01)
        // The three title lines stay inside the tile's height, clear of
        // the buttons; two lines keep 8 px apart at every size.
        const block = findChild(r.header, "title_block")
        verify(block.y >= 0 && block.y + block.height <= 60 * s + 0.5, block.y + "+" + block.height)
        r.host.shown_playlist_description = ""
        compare(block.spacing, 8)
        fuzzyCompare(block.y + block.height / 2, 30 * s, 0.5)
        for (const name of ["play_button", "export_button"])
            fuzzyCompare(findChild(r.header, name).height, 32 * s, 0.01)
        // Buttons as wide as their content, 7 px apart; the note at the
        // primary row's end, the hint taking what the secondary row leaves.
        const play = findChild(r.header, "play_button")
        const add = findChild(r.header, "add_songs_button")
        fuzzyCompare(play.width, findChild(play, "label").implicitWidth + 40 * s, 0.01)
        fuzzyCompare(add.x, play.width + 7 * s, 0.01)
        const row = findChild(r.header, "primary_actions")
        const note = findChild(r.header, "primary_status_text")
        fuzzyCompare(note.x + note.width, row.x + row.width, 0.01)
        verify(note.y >= row.y && note.y + note.height <= row.y + row.height)
        const back = findChild(r.header, "back_button")
        const hint = rect_in(findChild(r.header, "secondary_status_text"), findChild(r.header, "secondary_actions"))
        fuzzyCompare(hint.x, back.x + back.width + 7 * s, 0.01)
        fuzzyCompare(hint.x + hint.width, row.width, 0.01)
        fuzzyCompare(hint.y, 0, 0.01)
        // Narrow, the first buttons are icons alone.
        r.header.width = 439 * s - 1
        for (const name of ["play_button", "add_songs_button", "edit_button"])
            fuzzyCompare(findChild(r.header, name).width, 34 * s, 0.01)
    }

    // With no room left beside the others a button keeps its width and
    // continues on a line below, and the header grows by that line.
    function test_too_narrow_continues_below() {
        const r = make_header({ playing_playlist_id: 7 }, 440)
        const row = findChild(r.header, "secondary_actions")
        const back = findChild(r.header, "back_button")
        const before = back.width
        r.header.width = 300
        row.forceLayout()
        compare(back.width, before)
        verify(back.x + back.width <= row.width + 0.5, back.x + " + " + back.width + " > " + row.width)
        compare(back.x, 0)
        fuzzyCompare(back.y, 32 + 7, 0.01)
        // Once the primary row, now of icons alone, is laid out again.
        tryVerify(() => Math.abs(r.header.height - (167 + 32 + 7)) < 0.01, 5000, "height " + r.header.height)
        r.header.width = 80
        compare(findChild(r.header, "title_block").width, 0)
        compare(findChild(r.header, "cover_frame").width, 60)
    }

    // From 440 px on (the default window's page is 468 px wide, 702 px at
    // 150 %) every label and the hint show whole: buttons that do not fit
    // beside each other continue below, a hint without room beside the
    // buttons takes a line of its own, nothing overlaps and the header
    // grows to hold it all.
    function test_labels_and_hint_stay_whole_data() {
        const rows = []
        for (const english of [false, true])
            for (const width of [440, 468, 520, 540, 700, 1000])
                rows.push({ tag: (english ? "english " : "spanish ") + width, english: english, width: width })
        rows.push({ tag: "spanish 150", english: false, width: 702, size: 150 })
        rows.push({ tag: "spanish 110", english: false, width: 515, size: 110 })
        return rows
    }

    function test_labels_and_hint_stay_whole(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size || 100
        const r = make_header({ playing_playlist_id: 7 }, data.width)
        const names = ["play_button", "add_songs_button", "edit_button", "export_button", "delete_button",
                       "back_button"]
        const boxes = names.map(name => rect_in(findChild(r.header, name), r.header))
        for (let i = 0; i < names.length; ++i) {
            const button = findChild(r.header, names[i])
            verify(label(r.header, names[i]) !== "", names[i])
            compare(findChild(button, "label").truncated, false, names[i])
            verify(boxes[i].x + boxes[i].width <= r.header.width - Theme.px(12) + 0.5, names[i] + " inside the row")
            for (let k = 0; k < i; ++k)
                verify(!overlaps(boxes[i], boxes[k]), names[i] + " over " + names[k])
        }
        compare(accessible_name(r.header, "play_button"), data.english ? "Play playlist" : "Reproducir PlayList")
        const hint = findChild(r.header, "secondary_status_text")
        verify(hint.visible)
        compare(hint.truncated, false)
        verify(hint.contentWidth <= hint.width + 0.5, "hint within its width")
        verify(hint.contentHeight <= hint.height + 0.5, "hint within its height")
        const hint_box = rect_in(hint, r.header)
        verify(hint_box.x + hint_box.width <= r.header.width - Theme.px(12) + 0.5)
        for (let k = 0; k < names.length; ++k)
            verify(!overlaps(hint_box, boxes[k]), "hint over " + names[k])
        const note = rect_in(findChild(r.header, "primary_status_text"), r.header)
        for (const box of boxes.concat([hint_box]))
            verify(!overlaps(note, box), "the playing note over a part")
        verify(hint_box.y + hint_box.height + Theme.px(12) <= r.header.height + 0.5, "the header holds the hint")
        verify(r.header.height >= Theme.px(167) - 0.01)
    }

    // Where the buttons leave the playing note no room, it stands at the
    // end of the title's row, whole, and the name gives way.
    function test_playing_note_is_whole_data() {
        return [
            { tag: "spanish 540", english: false, width: 540 },
            { tag: "english 540", english: true, width: 540 },
            { tag: "spanish 460", english: false, width: 460 },
            { tag: "spanish 150", english: false, width: 700, size: 150 }
        ]
    }

    function test_playing_note_is_whole(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size || 100
        const r = make_header({ playing_playlist_id: 7,
                                shown_playlist_name: "Un nombre de PlayList bastante largo para el título" },
                              data.width)
        const note = findChild(r.header, "primary_status_text")
        verify(note.visible)
        const box = rect_in(note, r.header)
        verify(box.x >= 0 && box.x + box.width <= r.header.width - Theme.px(12) + 0.5, JSON.stringify(box))
        compare(note.width, note.implicitWidth)
        for (const name of ["title_text", "play_button", "add_songs_button", "edit_button"])
            verify(!overlaps(box, rect_in(findChild(r.header, name), r.header)), name)
    }

    function rect_in(item, target) {
        const p = item.mapToItem(target, 0, 0)
        return { x: p.x, y: p.y, width: item.width, height: item.height }
    }

    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // At the default window's width the hint is shown whole, in two lines
    // where one cannot hold it.
    function test_hint_is_whole_at_the_default_width_data() {
        return [ { tag: "spanish", english: false }, { tag: "english", english: true } ]
    }

    function test_hint_is_whole_at_the_default_width(data) {
        test_language.set_english(data.english)
        const r = make_header({}, 540)
        const hint = findChild(r.header, "secondary_status_text")
        verify(hint.visible)
        compare(hint.truncated, false)
        verify(hint.height <= Theme.px(32))
    }

    // A cover fills the rounded tile edge to edge, whatever its shape; the
    // tile's corners stay the card's.
    function test_cover_fills_the_rounded_tile() {
        const source = createTemporaryObject(red_picture_component, tc)
        let picture = null
        source.grabToImage(result => { picture = result.image })
        tryVerify(() => picture !== null)
        source.visible = false
        const r = make_header({ playlist_editor_cover: picture })
        const tile = findChild(r.header, "cover_frame")
        waitForRendering(r.header)
        const shot = grabImage(tc)
        for (const [x, y] of [[30, 1], [30, 58], [1, 30], [58, 30], [30, 30]]) {
            const at = tile.mapToItem(tc, x, y)
            verify(Qt.colorEqual(shot.pixel(at.x, at.y), "#d02020"), "inside at " + x + "," + y)
        }
        const corner = tile.mapToItem(tc, 0, 0)
        verify(!Qt.colorEqual(shot.pixel(corner.x, corner.y), "#d02020"), "corner")
    }

    // --- actions -------------------------------------------------------------

    function test_actions() {
        const r = make_header({ shown_playlist_description: "Notas" })
        const played = spy(r.host, "play_collection")
        const exported = spy(r.host, "export_m3u")
        const back = spy(r.host, "close_collection")
        const picker = spy(PlaylistPickerState, "open_picker")
        mouseClick(findChild(r.header, "play_button"))
        compare(played.count, 1)
        mouseClick(findChild(r.header, "add_songs_button"))
        compare(picker.count, 1)
        compare(picker.signalArguments[0][0], "7")
        mouseClick(findChild(r.header, "export_button"))
        compare(exported.count, 1)
        mouseClick(findChild(r.header, "back_button"))
        compare(back.count, 1)
        // The rename form opens with the playlist's name in its field.
        r.host.playlist_name_input = "algo escrito antes"
        mouseClick(findChild(r.header, "edit_button"))
        compare(r.host.playlist_action, "rename")
        compare(r.host.playlist_name_input, "Viaje")
        tryVerify(() => r.host.dialogs_popup !== null)
        compare(findChild(r.host.dialogs_popup.contentItem, "name_field").text, "Viaje")
        r.host.playlist_action = ""
        // Delete opens its question and leaves the name alone.
        r.host.playlist_name_input = ""
        mouseClick(findChild(r.header, "delete_button"))
        compare(r.host.playlist_action, "delete")
        compare(r.host.playlist_name_input, "")
        r.host.playlist_action = ""
        compare(played.count + exported.count + back.count + picker.count, 4)
        picker.target = null
    }

    // An assistive tool's press does what a click does.
    function test_accessible_press() {
        const r = make_header()
        const exported = spy(r.host, "export_m3u")
        findChild(findChild(r.header, "export_button"), "body").Accessible.pressAction()
        compare(exported.count, 1)
    }

    // The picker opens only for a stored playlist, and a header whose host
    // is gone does nothing.
    function test_no_action_without_a_playlist() {
        const picker = spy(PlaylistPickerState, "open_picker")
        const r = make_header({ shown_playlist_id: 0 })
        mouseClick(findChild(r.header, "add_songs_button"))
        r.host.shown_playlist_id = -1
        mouseClick(findChild(r.header, "add_songs_button"))
        compare(picker.count, 0)
        const orphan = createTemporaryObject(header_component, tc, { host: null })
        compare(findChild(orphan, "title_text").text, "")
        compare(findChild(orphan, "subtitle_text").text, "0 canciones · PlayList local")
        for (const name of ["play_button", "add_songs_button", "edit_button", "export_button", "delete_button",
                            "back_button"])
            mouseClick(findChild(orphan, name))
        compare(picker.count, 0)
        picker.target = null
    }

    // --- on the list page ----------------------------------------------------

    // Opening a playlist puts its header at the top of the list page, as
    // wide as the list, with the list 2 px below it; leaving removes it.
    function test_header_on_the_list_page() {
        const host = createTemporaryObject(host_component, tc, { content_view: ViewKey.Playlists,
                                                                 filter_category: FilterKind.Playlist })
        const loader = findChild(host, "playlist_header")
        verify(loader !== null)
        tryVerify(() => loader.item !== null)
        const page = findChild(host, "list_page")
        compare(loader.item.host, host)
        compare(loader.item.width, page.list_width)
        fuzzyCompare(findChild(page, "list").y - loader.item.height, 2, 0.01)
        compare(findChild(loader.item, "title_text").text, "Viaje")
        // A header grown by a line of buttons pushes the list down with it.
        const standard = loader.item.height
        loader.item.width = Theme.px(460)
        verify(loader.item.height > standard)
        fuzzyCompare(findChild(page, "list").y - loader.item.height, 2, 0.01)
        fuzzyCompare(findChild(page, "empty_playlist_state").y, loader.item.height, 0.01)
        host.filter_category = FilterKind.Unfiltered
        compare(loader.item, null)
    }

    // --- empty playlist ------------------------------------------------------

    function test_empty_playlist_texts_data() {
        return [
            { tag: "loading", english: false, loading: true, heading: "Cargando PlayList…", call: false },
            { tag: "ready", english: false, loading: false, heading: "Tu PlayList está lista para empezar",
              hint: "Añade canciones de tu biblioteca.", button: "Añadir canciones", call: true },
            { tag: "loading english", english: true, loading: true, heading: "Loading playlist…", call: false },
            { tag: "ready english", english: true, loading: false, heading: "Your playlist is ready to get started",
              hint: "Add songs from your library.", button: "Add songs", call: true }
        ]
    }

    function test_empty_playlist_texts(data) {
        test_language.set_english(data.english)
        const state = createTemporaryObject(empty_component, tc, { loading: data.loading, playlist_id: 7 })
        const heading = findChild(state, "heading")
        compare(heading.text, data.heading)
        compare(findChild(state, "call_hint").visible, data.call)
        compare(findChild(state, "button_row").visible, data.call)
        if (data.call) {
            compare(findChild(state, "call_hint").text, data.hint)
            const button = findChild(state, "add_songs_button")
            compare(findChild(button, "label").text, data.button)
            compare(findChild(button, "body").Accessible.name, data.button)
            compare(findChild(button, "tooltip_area").text, data.button)
        }
        // The group is centred in the panel, the button in its row.
        const bottom = data.call ? findChild(state, "button_row") : heading
        const top_gap = heading.y
        const bottom_gap = state.height - (bottom.y + (data.call ? bottom.height : heading.implicitHeight))
        fuzzyCompare(top_gap, bottom_gap, 1)
        if (data.call) {
            const button = findChild(state, "add_songs_button")
            const row = findChild(state, "button_row")
            fuzzyCompare(button.x + button.width / 2, row.width / 2, 0.5)
        }
    }

    function test_empty_playlist_button_opens_the_picker() {
        const picker = spy(PlaylistPickerState, "open_picker")
        const state = createTemporaryObject(empty_component, tc, { playlist_id: 7 })
        const button = findChild(state, "add_songs_button")
        mouseClick(button)
        compare(picker.count, 1)
        compare(picker.signalArguments[0][0], "7")
        // Pressed inside and released outside: nothing.
        mousePress(button, 5, 5)
        mouseMove(button, button.width + 30, 5)
        mouseRelease(button, button.width + 30, 5)
        compare(picker.count, 1)
        state.playlist_id = 0
        mouseClick(button)
        compare(picker.count, 1)
        // While loading the button is not there to be clicked.
        state.playlist_id = 7
        state.loading = true
        mouseClick(state, state.width / 2, state.height / 2)
        compare(picker.count, 1)
        picker.target = null
    }

    // Every part grows with the interface size but the plain-pixel inset.
    function test_empty_playlist_scales() {
        Theme.interface_scale_percent = 150
        const state = createTemporaryObject(empty_component, tc, { playlist_id: 7 })
        compare(findChild(state, "heading").font.pixelSize, 22)
        compare(findChild(state, "call_hint").font.pixelSize, Math.floor(13 * 1.5))
        fuzzyCompare(findChild(state, "add_songs_button").height, 48, 0.01)
        compare(findChild(state, "heading").x, 8)
    }

    // A panel narrower than its button: the button starts at the row's
    // padding and keeps its width.
    function test_empty_playlist_narrow() {
        const state = createTemporaryObject(empty_component, tc, { width: 60 })
        const button = findChild(state, "add_songs_button")
        compare(button.x, 8)
        verify(button.width > 60)
    }
}
