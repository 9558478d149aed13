import QtQuick
import QtTest
import Melvo

TestCase {
    id: test
    name: "HomePage"
    when: windowShown
    visible: true
    width: 1000
    height: 1400

    Component {
        id: home_component
        HomePage {
            width: 800
            height: 800
        }
    }

    Component {
        id: link_component
        HomeRecentLink {}
    }

    SignalSpy { id: spy }

    readonly property var part_names: ["title", "counters", "gap", "shortcut_heading", "shortcut_row",
        "recent_link", "recent_empty_text", "shelf_section", "suggestions_heading", "suggestions_empty_text",
        "suggestions_row"]
    readonly property var browsing_header: ["title", "counters", "gap", "shortcut_heading", "shortcut_row",
        "recent_link", "suggestions_heading"]

    // Five songs: two played ones, then three suggestions.
    readonly property var songs: ({
        row_titles: ["Uno", "Dos", "Tres", "Cuatro", "Cinco"],
        row_artists: ["A", "B", "C", "D", "E"],
        row_durations: ["1:00", "2:00", "3:00", "4:00", "5:00"],
        row_favourites: [true, false, false, false, false],
        row_disabled: [false, true, false, true, false],
        row_track_ids: [5000000011, 12, 13, 14, 15]
    })

    function cleanup() {
        Theme.interface_scale_percent = 100
        spy.clear()
        spy.target = null
        spy.signalName = ""
    }

    function make(props) {
        const home = createTemporaryObject(home_component, test, props || {})
        verify(home !== null)
        waitForRendering(home)
        return home
    }

    function with_songs(extra) {
        const props = Object.assign({}, songs)
        return make(Object.assign(props, extra || {}))
    }

    function listen(target, signal_name) {
        spy.clear()
        spy.target = target
        spy.signalName = signal_name
    }

    function part(home, name) {
        return findChild(home, name).item
    }

    function items_where(root, accept) {
        const found = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (accept(child))
                    found.push(child)
                walk(child)
            }
        }
        walk(root)
        return found
    }

    function track_rows(home) {
        return items_where(home, item => item.duration_text !== undefined && item.is_favorite !== undefined)
    }

    function cards(home) {
        return items_where(home, item => item.reason_text !== undefined)
    }

    // --- which parts show ----------------------------------------------------

    function test_parts_follow_search_and_counts_data() {
        return [
            { tag: "empty library", searching: false, recent: 0, reasons: [],
              shown: browsing_header.concat(["recent_empty_text", "suggestions_empty_text"]) },
            { tag: "history and suggestions", searching: false, recent: 2, reasons: [0, 1],
              shown: browsing_header.concat(["shelf_section", "suggestions_row"]) },
            { tag: "search without results", searching: true, recent: 0, reasons: [0], shown: ["recent_empty_text"] },
            { tag: "search with results", searching: true, recent: 3, reasons: [0], shown: ["shelf_section"] },
            { tag: "negative count shows neither list part", searching: false, recent: -1, reasons: [],
              shown: browsing_header.concat(["suggestions_empty_text"]) }
        ]
    }

    function test_parts_follow_search_and_counts(data) {
        const home = with_songs({ searching: data.searching, recent_row_count: data.recent,
                                  suggestion_reasons: data.reasons })
        for (const name of part_names)
            compare(part(home, name) !== null, data.shown.indexOf(name) >= 0, name)
        verify(findChild(home, "heading_row").visible)
    }

    function test_texts_in_spanish() {
        const home = make({ song_count: 1, album_count: 1, artist_count: 1 })
        compare(part(home, "title").text, "Inicio · Tu biblioteca personal")
        compare(part(home, "counters").text, "1 canción · 1 álbum · 1 artista")
        compare(findChild(home, "results_heading").text, "Escuchado recientemente")
        compare(part(home, "recent_empty_text").text, "Las canciones que escuches aparecerán aquí.")
        compare(part(home, "suggestions_heading").text, "Redescubre tu biblioteca")
        compare(part(home, "suggestions_empty_text").text,
                "Cuando agregues música y empieces a escucharla, aparecerán sugerencias aquí.")
        compare(part(home, "shortcut_heading").text, "Accesos a tu música")
        // The same empty line switches its text with the search.
        const empty = part(home, "recent_empty_text")
        home.searching = true
        compare(part(home, "recent_empty_text"), empty)
        compare(empty.text, "No hay coincidencias.")
        compare(findChild(home, "results_heading").text, "Resultados")
        home.album_count = -4
        home.searching = false
        compare(part(home, "counters").text, "1 canción · -4 álbumes · 1 artista")
    }

    function test_texts_in_english() {
        const home = make({ song_count: 3, album_count: 2, artist_count: 1 })
        test_language.set_english(true)
        try {
            compare(part(home, "title").text, "Home · Your personal library")
            compare(part(home, "counters").text, "3 songs · 2 albums · 1 artist")
            compare(part(home, "recent_empty_text").text, "Songs you play will appear here.")
            compare(part(home, "suggestions_heading").text, "Rediscover your library")
            const shortcut_cards = items_where(home, item => item.icon_name !== undefined)
            compare(shortcut_cards.map(c => c.title), ["Songs", "Albums", "Artists", "Playlist"])
            compare(shortcut_cards[0].subtitle, "3 items")
            compare(part(home, "recent_link").label, "View recently played")
            // The views opened stay the Spanish names.
            listen(home, "open_section")
            mouseClick(shortcut_cards[3])
            compare(Array.prototype.slice.call(spy.signalArguments[0]), [ViewKey.Playlists])
            home.searching = true
            compare(part(home, "recent_empty_text").text, "No matches.")
        } finally {
            test_language.set_english(false)
        }
    }

    // --- shortcuts and link --------------------------------------------------

    function test_shortcut_cards_open_their_views() {
        const home = make({ song_count: 1 })
        const row = part(home, "shortcut_row")
        const shortcut_cards = items_where(row, item => item.icon_name !== undefined)
        compare(shortcut_cards.map(c => c.title), ["Canciones", "Álbumes", "Artistas", "PlayList"])
        compare(shortcut_cards.map(c => c.icon_name), ["music", "albums", "artists", "playlists"])
        compare(shortcut_cards[0].subtitle, "1 elemento")
        compare(shortcut_cards[0].tint, Theme.accent)
        for (const c of shortcut_cards) {
            fuzzyCompare(c.width, (800 - 3 * 17) / 4, 0.01)
            compare(c.height, 210)
            compare(findChild(c, "play_button").item, null)
        }
        listen(home, "open_section")
        for (const c of shortcut_cards)
            mouseClick(c)
        compare(spy.signalArguments.map(a => a[0]), [ViewKey.Songs, ViewKey.Albums, ViewKey.Artists, ViewKey.Playlists])
        listen(home, "open_section")
        mouseClick(part(home, "recent_link"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [ViewKey.Recent])
    }

    function test_link_width_follows_its_label_data() {
        return [{ tag: "100", size: 100 }, { tag: "150", size: 150 }]
    }

    function test_link_width_follows_its_label(data) {
        Theme.interface_scale_percent = data.size
        const scale = data.size / 100
        const link = createTemporaryObject(link_component, test, { label: "Ver recientes" })
        fuzzyCompare(link.width, findChild(link, "label").implicitWidth + 40 * scale, 0.01)
        compare(link.height, 32 * scale)
        link.label = ""
        fuzzyCompare(link.width, 40 * scale, 0.01)
        // The unused 6 px are split before the label and after the chevron.
        const chevron = findChild(link, "chevron")
        fuzzyCompare(link.width - chevron.x - chevron.width, 13 * scale, 0.01)
    }

    // --- song list -----------------------------------------------------------

    function test_song_list_rows_and_header() {
        const home = with_songs({ recent_row_count: 2, suggestion_reasons: [0, 1, 2] })
        const rows = track_rows(home)
        compare(rows.length, 2)
        compare(rows.map(r => r.title), ["Uno", "Dos"])
        compare(rows[0].is_favorite, true)
        compare(rows[0].color, Qt.rgba(0, 0, 0, 0))
        compare(rows[1].color, Theme.surface_16)
        const section = part(home, "shelf_section")
        const labels = items_where(section, item => item.trailing_padding !== undefined)
        compare(labels.length, 5)
        const texts = labels.map(l => findChild(l, "label").item ? findChild(l, "label").item.text : null)
        compare(texts, ["#", null, "Título", "Artista", "Duración"])
        // Width beyond the columns' own goes 5:3 to title and artist.
        const extra = 800 - 12 - 112 - (34 + 42 + 74 + 58 + 66)
        fuzzyCompare(labels[2].width, 74 + extra * 5 / 8, 0.01)
        fuzzyCompare(labels[3].width, 58 + extra * 3 / 8, 0.01)
        compare(findChild(section, "header_strip").height, 44)
    }

    // Rows come and go as songs are played and the columns are set anew
    // (the catalog hands the page fresh column lists): the cells of a row
    // that goes, or of a column list that is replaced, read nothing of a
    // parent that is already gone.
    function test_rows_and_columns_come_and_go_without_warnings() {
        failOnWarning(/./)
        const home = with_songs({ recent_row_count: 0, suggestion_reasons: [0, 1, 2] })
        const columns = CatalogColumns.compact_columns
        for (const count of [1, 2, 0, 2]) {
            home.recent_row_count = count
            CatalogColumns.compact_columns = columns.slice(0, 4)
            CatalogColumns.compact_columns = columns
            compare(track_rows(home).length, count)
        }
        home.recent_row_count = 0
        wait(0)
        compare(track_rows(home).length, 0)
    }

    function test_song_row_actions_data() {
        return [
            { tag: "double click plays", row: 0, action: "double", signal_name: "play_track", args: [5000000011] },
            { tag: "queue", row: 0, action: "queue_button", signal_name: "queue_track", args: [5000000011] },
            { tag: "favourite", row: 0, action: "favorite_button", signal_name: "toggle_favourite_track",
              args: [5000000011] },
            { tag: "unavailable song is not played", row: 1, action: "double", signal_name: "play_track", args: null },
            { tag: "unavailable song is not queued", row: 1, action: "queue_button", signal_name: "queue_track",
              args: null },
            { tag: "unavailable song can change its favourite mark", row: 1, action: "favorite_button",
              signal_name: "toggle_favourite_track", args: [12] }
        ]
    }

    function test_song_row_actions(data) {
        const home = with_songs({ recent_row_count: 2 })
        const row = track_rows(home)[data.row]
        listen(home, data.signal_name)
        if (data.action === "double")
            mouseDoubleClickSequence(row, row.width / 3, row.height / 2)
        else
            mouseClick(findChild(row, data.action))
        compare(spy.count, data.args ? 1 : 0)
        if (data.args)
            compare(Array.prototype.slice.call(spy.signalArguments[0]), data.args)
    }

    function test_more_menu_plays_the_rows_song_data() {
        return [
            { tag: "click plays", row: 0, action: "click", args: [5000000011], stays_open: false },
            { tag: "return plays", row: 0, action: Qt.Key_Return, args: [5000000011], stays_open: false },
            { tag: "space plays", row: 0, action: Qt.Key_Space, args: [5000000011], stays_open: false },
            { tag: "a letter does nothing", row: 0, action: Qt.Key_P, args: null, stays_open: true },
            { tag: "unavailable song only closes", row: 1, action: "click", args: null, stays_open: false },
            { tag: "unavailable song only closes by key", row: 1, action: Qt.Key_Return, args: null,
              stays_open: false },
            { tag: "click beside the entry closes", row: 0, action: "beside", args: null, stays_open: false },
            { tag: "click outside closes", row: 0, action: "outside", args: null, stays_open: false }
        ]
    }

    function test_more_menu_plays_the_rows_song(data) {
        const home = with_songs({ recent_row_count: 2 })
        const row = track_rows(home)[data.row]
        mouseClick(findChild(row, "more_button"))
        const menu = findChild(row, "actions_menu")
        tryVerify(() => menu.opened)
        // A second click on the same button leaves the one menu open.
        mouseClick(findChild(row, "more_button"))
        tryVerify(() => menu.opened)
        const entry = findChild(menu.contentItem, "play_entry")
        listen(home, "play_track")
        if (data.action === "click")
            mouseClick(entry)
        else if (data.action === "beside")
            mouseClick(menu.contentItem, menu.width / 2, 1)
        else if (data.action === "outside")
            mouseClick(home, 5, 5)
        else
            keyClick(data.action)
        compare(spy.count, data.args ? 1 : 0)
        if (data.args)
            compare(Array.prototype.slice.call(spy.signalArguments[0]), data.args)
        tryCompare(menu, "visible", data.stays_open)
        menu.close()
    }

    // Under the row, or above it where the window has no room below it
    // (the row `room` px above the window's bottom edge).
    function test_more_menu_sits_at_the_rows_right_edge_data() {
        return [
            { tag: "wide", width: 800, scale: 100, x: 620, y: 49, menu_width: 180 },
            // The shortcut cards stand two by two there, so the page is
            // taller to keep the row in sight.
            { tag: "narrower than the menu", width: 120, height: 1300, scale: 100, x: 0, y: 49, menu_width: 180 },
            { tag: "scaled", width: 800, scale: 150, x: 530, y: 73.5, menu_width: 270 },
            { tag: "just room below", width: 800, scale: 100, room: 38, x: 620, y: 49, menu_width: 180 },
            { tag: "no room below", width: 800, scale: 100, room: 37, x: 620, y: -38, menu_width: 180 },
            { tag: "no room below, scaled", width: 800, scale: 150, room: 20, x: 530, y: -57, menu_width: 270 }
        ]
    }

    function test_more_menu_sits_at_the_rows_right_edge(data) {
        Theme.interface_scale_percent = data.scale
        const home = with_songs({ recent_row_count: 1, width: data.width, height: data.height || 800 })
        const row = track_rows(home)[0]
        if (data.room !== undefined)
            home.y += test.height - data.room - row.mapToItem(test, 0, row.height).y
        mouseClick(findChild(row, "more_button"))
        const menu = findChild(row, "actions_menu")
        tryVerify(() => menu.opened)
        fuzzyCompare(menu.x, data.x, 0.01)
        fuzzyCompare(menu.y, data.y, 0.01)
        fuzzyCompare(menu.width, data.menu_width, 0.01)
        const entry = findChild(menu.contentItem, "play_entry")
        compare(entry.Accessible.name, "Reproducir")
        test_language.set_english(true)
        try {
            compare(entry.Accessible.name, "Play")
            compare(findChild(row, "more_button").tooltip_text, "More actions")
        } finally {
            test_language.set_english(false)
        }
        menu.close()
    }

    // The song cells and the suggestion lines in each look: the title alone
    // is the larger primary ink, the other cells the secondary ink, and the
    // suggestion's reason the primary ink over its muted title.
    function test_song_cells_and_suggestion_lines_in_each_look_data() {
        return [
            { tag: "modern light", classic: false, dark: false, primary: "#253A58", secondary: "#425A78",
              muted: "#7889A1" },
            { tag: "modern dark", classic: false, dark: true, primary: "#EDF5FF", secondary: "#D3E0F1",
              muted: "#92A8C2" },
            { tag: "classic light", classic: true, dark: false, primary: "#291F3A", secondary: "#49415C",
              muted: "#625A73" },
            { tag: "classic dark", classic: true, dark: true, primary: "#F8F2FF", secondary: "#DACDEB",
              muted: "#BAA9CE" }
        ]
    }

    function test_song_cells_and_suggestion_lines_in_each_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        try {
            const home = with_songs({ recent_row_count: 1, suggestion_reasons: [2] })
            const texts = items_where(track_rows(home)[0], item => item.objectName === "cell_text" && item.visible)
            compare(texts.map(t => t.text), ["1", "Uno", "A", "1:00"])
            compare(texts.map(t => t.font.pixelSize), [13, 15, 13, 13])
            compare(texts.map(t => t.font.weight), [Font.Normal, Font.Normal, Font.Normal, Font.Normal])
            const want = [data.secondary, data.primary, data.secondary, data.secondary]
            for (let i = 0; i < texts.length; ++i)
                verify(Qt.colorEqual(texts[i].color, want[i]), texts[i].text + ": " + texts[i].color)
            const card = cards(home)[0]
            verify(Qt.colorEqual(findChild(card, "reason").color, data.primary), "reason")
            verify(Qt.colorEqual(findChild(card, "title").color, data.muted), "title")
        } finally {
            Theme.classic_look = false
            Theme.dark_mode = false
        }
    }

    // --- covers --------------------------------------------------------------

    Component {
        id: wide_picture_component
        Rectangle { width: 80; height: 20; color: "#d02020" }
    }

    // A picture four times wider than high: fitted whole it would leave
    // the top and bottom of a square frame bare.
    function wide_picture() {
        const picture = createTemporaryObject(wide_picture_component, test)
        let grabbed = null
        picture.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        return grabbed
    }

    function test_covers_are_cropped_to_fill_their_frame() {
        const picture = wide_picture()
        const home = with_songs({ recent_row_count: 1, suggestion_reasons: [1],
                                  row_covers: [picture, picture] })
        const tile = items_where(track_rows(home)[0], item => item.objectName === "cover_tile" && item.visible)[0]
        const card_cover = findChild(cards(home)[0], "cover_image")
        waitForRendering(home)
        // grabImage crops by the item's own x and y: grab the whole test
        // window and read each frame where it is drawn.
        const shot = grabImage(test)
        for (const frame of [tile, card_cover]) {
            for (const y of [1, frame.height / 2, frame.height - 2]) {
                const at = frame.mapToItem(test, frame.width / 2, y)
                verify(Qt.colorEqual(shot.pixel(at.x, at.y), "#d02020"), frame.objectName + " at " + y)
            }
            // The frames are rounded: their corners stay clear of the picture.
            for (const corner of [[0.5, 0.5], [frame.width - 0.5, frame.height - 0.5]]) {
                const at = frame.mapToItem(test, corner[0], corner[1])
                verify(!Qt.colorEqual(shot.pixel(at.x, at.y), "#d02020"), frame.objectName + " corner " + corner)
            }
        }
    }

    // --- suggestions ---------------------------------------------------------

    function test_suggestions_follow_the_listed_songs() {
        // Wide enough for the four cards to stand side by side.
        const home = with_songs({ recent_row_count: 1, suggestion_reasons: [0, 1, 2, 3], width: 1400 })
        const shown = cards(home)
        compare(shown.map(c => c.title), ["Dos", "Tres", "Cuatro", "Cinco"])
        compare(shown.map(c => findChild(c, "reason").text),
                ["Hace tiempo que no suena", "Joya por descubrir", "Según tus gustos", ""])
        const left = card => card.mapToItem(home, 0, 0).x
        fuzzyCompare(left(shown[1]) - left(shown[0]) - shown[0].width, 17, 0.01)
        listen(home, "play_track")
        mouseClick(shown[1])
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [13])
        // An unavailable suggestion is not played.
        mouseClick(shown[0])
        compare(spy.count, 1)
        test_language.set_english(true)
        try {
            compare(findChild(shown[0], "reason").text, "Haven’t heard in a while")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_lengths_scale_data() {
        return [
            { tag: "80", size: 80, gap: 9.6, title: 16 },
            { tag: "below 80", size: 50, gap: 9.6, title: 16 },
            { tag: "150", size: 150, gap: 18, title: 30 }
        ]
    }

    function test_lengths_scale(data) {
        Theme.interface_scale_percent = data.size
        const home = make()
        fuzzyCompare(home.scroll_view.column.spacing, data.gap, 0.01)
        fuzzyCompare(part(home, "title").font.pixelSize, data.title, 0.01)
    }

    function test_long_counters_wrap_and_push_the_rest_down() {
        const home = make({ song_count: 123456789, album_count: 123456789, artist_count: 123456789 })
        const gap = findChild(home, "gap")
        const one_line = gap.y
        home.width = 120
        verify(part(home, "counters").lineCount > 1)
        tryVerify(() => gap.y > one_line)
    }
}
