import QtQuick
import QtTest
import Melvo

// The card grid of the albums, artists and genres views: its columns and
// windows, the cards of the loaded page in their places, the artists' A–Z
// rows, what opening and playing hand to the host, and its texts in both
// languages.
TestCase {
    id: test
    name: "CollectionGrid"
    when: windowShown
    visible: true
    width: 1500
    height: 900

    Component {
        id: host_component
        MainContentHost {
            handlers: MainWindowHandlers {}
        }
    }

    Component {
        id: rows_component
        ListModel {}
    }

    Component {
        id: grid_component
        GenreArtistList {}
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
    }

    // A host in `view` with `total` entries of which the page from `start`
    // holds `loaded`, and a grid on it.
    function make(view, total, options) {
        const o = options || {}
        const start = o.start || 0
        const loaded = o.loaded === undefined ? Math.min(total - start, 120) : o.loaded
        const rows = createTemporaryObject(rows_component, test)
        for (let i = 0; i < loaded; ++i) {
            const n = start + i
            rows.append({ value: o.titles ? o.titles[i] : "Entrada " + n, subtitle: "Artista · " + n + " canciones",
                          open_key: "clave " + n, cover: "" })
        }
        const host = createTemporaryObject(host_component, test, {
            content_view: view, row_count: total, row_window_start: start, row_window_size: loaded })
        const grid = createTemporaryObject(grid_component, test, {
            host: host, rows_model: rows, width: o.width || 1000, height: o.height || 600 })
        return { host: host, grid: grid, rows: rows }
    }

    function args(spy, i) {
        return Array.from(spy.signalArguments[i])
    }

    function cards(grid) {
        const out = []
        const repeater = findChild(grid, "cards")
        for (let i = 0; repeater && i < repeater.count; ++i) {
            const cell = repeater.itemAt(i)
            if (cell && cell.visible)
                out.push(cell)
        }
        return out
    }

    function alphabet_rows(grid) {
        const out = []
        const repeater = findChild(grid, "alphabet_rows")
        for (let i = 0; repeater && i < repeater.count; ++i) {
            const row = repeater.itemAt(i)
            if (row && row.visible)
                out.push(row)
        }
        return out
    }

    function test_columns_and_card_width_data() {
        return [
            { tag: "too narrow for two", width: 446, percent: 100, columns: 1, card: 426 },
            { tag: "two from 447", width: 447, percent: 100, columns: 2, card: 195 },
            { tag: "a narrow page keeps the smallest card", width: 100, percent: 100, columns: 1, card: 126 },
            { tag: "four", width: 1000, percent: 100, columns: 4, card: 217.25 },
            { tag: "never more than six", width: 2000, percent: 100, columns: 6, card: 299.1666564941406 },
            { tag: "thresholds grow with the size", width: 670, percent: 150, columns: 1, card: 640 },
            { tag: "two at 150 from 670.5", width: 670.5, percent: 150, columns: 2, card: 292.5 },
            { tag: "sizes past 150 count as 150", width: 670, percent: 200, columns: 1, card: 640 },
            { tag: "sizes below 80 count as 80", width: 360, percent: 50, columns: 2, card: 157.2 }
        ]
    }

    function test_columns_and_card_width(data) {
        Theme.interface_scale_percent = data.percent
        const r = make(ViewKey.Albums, 3, { width: data.width })
        compare(r.grid.columns, data.columns)
        fuzzyCompare(r.grid.card_width, data.card, 0.01)
    }

    // Seven albums in three columns: three rows, the last with one card;
    // each card sits at its entry's cell and reads its own row.
    function test_cards_fill_rows_in_order() {
        const r = make(ViewKey.Albums, 7, { width: 678 })
        compare(r.grid.columns, 2)
        r.grid.width = 679
        compare(r.grid.columns, 3)
        const shown = cards(r.grid)
        compare(shown.length, 7)
        const pitch = Theme.px(247)
        const cell = (679 - 2 * 17) / 3
        for (let i = 0; i < 7; ++i) {
            fuzzyCompare(shown[i].x, (i % 3) * (cell + 17), 0.01)
            fuzzyCompare(shown[i].y, Math.floor(i / 3) * pitch, 0.01)
            compare(findChild(shown[i], "grid_card").title, "Entrada " + i)
            compare(findChild(shown[i], "grid_card").subtitle, "Artista · " + i + " canciones")
        }
        fuzzyCompare(findChild(r.grid, "grid_content").height, 3 * pitch - 17, 0.01)
        compare(findChild(r.grid, "alphabet_section").visible, false)
    }

    // A page further down the list puts its cards where their entries are,
    // and the grid is as tall as the whole list.
    function test_a_later_page_places_its_cards_by_entry() {
        const r = make(ViewKey.Genres, 1000, { start: 120, loaded: 8 })
        compare(r.grid.columns, 4)
        const shown = cards(r.grid)
        compare(shown.length, 8)
        fuzzyCompare(shown[0].y, 30 * 247, 0.01)
        compare(shown[0].x, 0)
        compare(findChild(shown[5], "grid_card").title, "Entrada 125")
        fuzzyCompare(r.grid.contentHeight, 250 * 247 - 17, 0.01)
    }

    // A songs list keeps its rows on demand, one per song of the whole
    // library, in the host until the new view's page arrives: the grid
    // builds nothing from them, and its cards and A–Z rows from that page.
    function test_no_cards_from_a_song_list_on_demand_data() {
        return [
            { tag: "albums", view: ViewKey.Albums, cards: 12, alphabet: 0 },
            { tag: "artists", view: ViewKey.Artists, cards: 4, alphabet: 8 },
            { tag: "genres", view: ViewKey.Genres, cards: 12, alphabet: 0 }
        ]
    }

    function test_no_cards_from_a_song_list_on_demand(data) {
        const songs = createTemporaryObject(rows_component, test)
        for (let i = 0; i < 500; ++i)
            songs.append({ value: "Canción " + i, subtitle: "", open_key: "" + i, cover: "" })
        const host = createTemporaryObject(host_component, test, {
            content_view: data.view, row_count: 500, rows_on_demand: true, song_rows: songs })
        const grid = createTemporaryObject(grid_component, test, { host: host, width: 1000, height: 600 })
        compare(findChild(grid, "cards").count, 0)
        compare(findChild(grid, "alphabet_rows").count, 0)

        const page = createTemporaryObject(rows_component, test)
        for (let i = 0; i < 12; ++i)
            page.append({ value: "Entrada " + i, subtitle: "", open_key: "clave " + i, cover: "" })
        host.rows_on_demand = false
        host.row_count = 12
        host.row_window_size = 12
        host.song_rows = page
        const shown = cards(grid)
        compare(shown.length, data.cards)
        compare(findChild(shown[data.cards - 1], "grid_card").title, "Entrada " + (data.cards - 1))
        const rows = alphabet_rows(grid)
        compare(rows.length, data.alphabet)
        if (data.alphabet > 0)
            compare(findChild(rows[0], "artist_name").text, "Entrada " + data.cards)
    }

    function test_visible_window_data() {
        return [
            { tag: "genres at the top", view: ViewKey.Genres, total: 100, height: 900, scroll: 0, first: 0, count: 24 },
            { tag: "genres scrolled 500", view: ViewKey.Genres, total: 100, height: 900, scroll: 500, first: 8, count: 24 },
            { tag: "fewer entries than the window", view: ViewKey.Genres, total: 10, height: 900, scroll: 0, first: 0, count: 10 },
            { tag: "albums, 600 high", view: ViewKey.Albums, total: 30, height: 600, scroll: 0, first: 0, count: 20 },
            { tag: "no entries", view: ViewKey.Albums, total: 0, height: 600, scroll: 0, first: 0, count: 0 },
            { tag: "artists show one row", view: ViewKey.Artists, total: 4, height: 600, scroll: 0, first: 0, count: 4 }
        ]
    }

    function test_visible_window(data) {
        const r = make(data.view, data.total, { height: data.height })
        r.grid.contentY = data.scroll
        compare(r.grid.first_visible_index, data.first)
        compare(r.grid.loaded_count, data.count)
        compare(r.grid.window_first, data.first)
        compare(r.grid.window_count, data.count)
    }

    // The page's entries from `start` in the rows the grid reads, and the
    // host's page start, in the order given.
    function load_page(r, start, start_first) {
        if (start_first)
            r.host.row_window_start = start
        for (let i = 0; i < r.rows.count; ++i) {
            const n = start + i
            r.rows.set(i, { value: "Entrada " + n, subtitle: "Artista · " + n + " canciones" })
        }
        if (!start_first)
            r.host.row_window_start = start
    }

    // The drawn texts of every card in sight, by entry.
    function drawn_texts(r) {
        const out = []
        for (const cell of cards(r.grid)) {
            if (cell.entry_index < r.grid.first_visible_index
                    || cell.entry_index >= r.grid.first_visible_index + r.grid.loaded_count)
                continue
            const card = findChild(cell, "grid_card")
            out.push([cell.entry_index, findChild(card, "title").text, findChild(card, "subtitle").text])
        }
        return out.sort((a, b) => a[0] - b[0])
    }

    function expected_texts(first, count) {
        const out = []
        for (let n = first; n < first + count; ++n)
            out.push([n, "Entrada " + n, "Artista · " + n + " canciones"])
        return out
    }

    function test_cards_in_sight_draw_their_entries_texts_data() {
        return [{ tag: "page start first", start_first: true },
                { tag: "rows first", start_first: false }]
    }

    // Cards out of sight keep the texts they drew; every card in sight,
    // whether scrolled to or handed another entry by a moved page, draws
    // its own entry's title and subtitle.
    function test_cards_in_sight_draw_their_entries_texts(data) {
        const r = make(ViewKey.Albums, 400, { height: 600 })
        compare(r.grid.columns, 4)
        compare(drawn_texts(r), expected_texts(0, 20))
        r.grid.contentY = 12 * Theme.px(247) + 30
        compare(drawn_texts(r), expected_texts(48, 20))
        load_page(r, 40, data.start_first)
        compare(drawn_texts(r), expected_texts(48, 20))
        compare(findChild(cards(r.grid)[0], "grid_card").title, "Entrada 40")
        r.grid.contentY = 25 * Theme.px(247)
        load_page(r, 80, data.start_first)
        compare(drawn_texts(r), expected_texts(100, 20))
        r.grid.contentY = 0
        load_page(r, 0, data.start_first)
        compare(drawn_texts(r), expected_texts(0, 20))
    }

    // Artists: the first row as cards, every further artist as an A–Z row
    // under the heading; scrolling down the rows moves the window the
    // catalog loads, while the cards' own window stays at the top.
    function test_artists_show_one_row_and_the_alphabet_rows() {
        const few = make(ViewKey.Artists, 4, { width: 1200 })
        compare(few.grid.columns, 5)
        compare(cards(few.grid).length, 4)
        compare(findChild(few.grid, "alphabet_section").visible, false)

        const r = make(ViewKey.Artists, 500, { width: 1200, height: 600 })
        compare(cards(r.grid).length, 5)
        const section = findChild(r.grid, "alphabet_section")
        compare(section.visible, true)
        fuzzyCompare(section.y, 227 - 17 + 17, 0.01)
        const rows = alphabet_rows(r.grid)
        compare(rows.length, 115)
        compare(rows[0].artist_name, "Entrada 5")
        fuzzyCompare(rows[1].y - rows[0].y, 55, 0.01)
        compare(rows[0].width, 1200)
        compare(findChild(r.grid, "grid_content").x, 0)
        compare(r.grid.window_first, 0)

        r.grid.contentY = section.y + section.rows_top + 100 * 55
        compare(r.grid.first_visible_index, 0)
        compare(r.grid.loaded_count, 5)
        compare(r.grid.window_first, 5 + 98)
        compare(r.grid.window_count, Math.ceil(600 / 55) + 4)
    }

    function test_opening_and_playing_hand_the_entry_to_the_host() {
        const r = make(ViewKey.Genres, 3, { titles: ["Rock", "Sin clasificar", "Jazz"] })
        const opened = signalSpy.createObject(test, { target: r.host, signalName: "open_collection" })
        const played = signalSpy.createObject(test, { target: r.host, signalName: "play_collection" })
        const card = findChild(cards(r.grid)[1], "grid_card")
        compare(card.title, "Sin clasificar")
        mouseClick(card, 20, 20)
        compare(opened.count, 1)
        compare(args(opened, 0), [FilterKind.Genres, "Sin clasificar", "clave 1"])
        compare(played.count, 0)

        const play = findChild(card, "play_body")
        verify(play !== null)
        mouseClick(play, play.width / 2, play.height / 2)
        compare(opened.count, 2)
        compare(args(opened, 1), [FilterKind.Genres, "Sin clasificar", "clave 1"])
        compare(played.count, 1)

        // Albums play from their cards as well; artists' cards only open.
        r.host.content_view = ViewKey.Albums
        verify(findChild(findChild(cards(r.grid)[0], "grid_card"), "play_body") !== null)
        r.host.content_view = ViewKey.Artists
        compare(findChild(findChild(cards(r.grid)[0], "grid_card"), "play_body"), null)
        mouseClick(findChild(cards(r.grid)[2], "grid_card"), 20, 20)
        compare(args(opened, 2), [FilterKind.Artists, "Jazz", "clave 2"])
    }

    function test_alphabet_row_opens_its_artist() {
        const r = make(ViewKey.Artists, 9, { width: 1200 })
        const opened = signalSpy.createObject(test, { target: r.host, signalName: "open_collection" })
        const row = alphabet_rows(r.grid)[2]
        compare(row.artist_name, "Entrada 7")
        const pill = findChild(row, "pill")
        compare(pill.activeFocusOnTab, false)
        mouseClick(pill, pill.width / 2, pill.height / 2)
        compare(opened.count, 1)
        compare(args(opened, 0), [FilterKind.Artists, "Entrada 7", "clave 7"])
        // The accessible action opens it as a click does.
        pill.Accessible.pressAction()
        compare(opened.count, 2)
    }

    // The A–Z rows in the four looks: the heading in the heading colour, the
    // artist's name in the list text colour, the pill on the control colour
    // with its label in the control text colour.
    function test_alphabet_colours_follow_the_look_data() {
        return [
            { tag: "modern light", classic: false, dark: false, heading: "#314867", name: "#324764",
              control: "#F0F4FA", label: "#536785" },
            { tag: "modern dark", classic: false, dark: true, heading: "#D9E7F9", name: "#DBE8F9",
              control: "#1A2A3E", label: "#DCE8F9" },
            { tag: "classic light", classic: true, dark: false, heading: "#302640", name: "#342B45",
              control: "#EFF5F8", label: "#3D3650" },
            { tag: "classic dark", classic: true, dark: true, heading: "#F8F2FF", name: "#EAE0F5",
              control: "#26213A", label: "#EFE5FA" }
        ]
    }

    function test_alphabet_colours_follow_the_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const r = make(ViewKey.Artists, 9, { width: 1200 })
        const row = alphabet_rows(r.grid)[0]
        verify(Qt.colorEqual(findChild(r.grid, "alphabet_heading").color, data.heading), "heading")
        verify(Qt.colorEqual(findChild(row, "artist_name").color, data.name), "name")
        verify(Qt.colorEqual(findChild(row, "pill").color, data.control), "pill")
        verify(Qt.colorEqual(findChild(row, "pill_label").color, data.label), "pill label")
    }

    // The grid's texts follow the UI language; known genre labels too, while
    // opening still hands the key the catalog gave.
    function test_texts_in_both_languages() {
        const r = make(ViewKey.Artists, 9, { width: 1200 })
        const heading = findChild(r.grid, "alphabet_heading")
        const label = findChild(alphabet_rows(r.grid)[0], "pill_label")
        compare(heading.text, "Explorar artistas · A–Z")
        compare(label.text, "Ver canciones ›")
        const spanish_width = alphabet_rows(r.grid)[0].pill_width
        test_language.set_english(true)
        compare(heading.text, "Browse artists · A–Z")
        compare(label.text, "View songs ›")
        verify(alphabet_rows(r.grid)[0].pill_width !== spanish_width, "the pill fits its new label")
        fuzzyCompare(alphabet_rows(r.grid)[0].pill_width, label.implicitWidth + 20, 0.01)

        const g = make(ViewKey.Genres, 2, { titles: ["Sin clasificar", "Rock"] })
        compare(findChild(cards(g.grid)[0], "grid_card").title, "Uncategorized")
        compare(findChild(cards(g.grid)[1], "grid_card").title, "Rock")
    }

    // A long name is elided on its card and in its row, and stays whole
    // for assistive technology; the pill keeps its width.
    function test_long_names_are_elided_whole_for_accessibility() {
        const long_name = "Una banda con un nombre larguísimo que no cabe en ninguna tarjeta del mundo"
        const titles = []
        for (let i = 0; i < 7; ++i)
            titles.push(long_name + " " + i)
        const r = make(ViewKey.Artists, 7, { width: 700, titles: titles })
        const card = findChild(cards(r.grid)[0], "grid_card")
        compare(findChild(card, "title").truncated, true)
        compare(card.Accessible.name, titles[0])
        const row = alphabet_rows(r.grid)[0]
        compare(findChild(row, "artist_name").truncated, true)
        compare(findChild(row, "artist_name").Accessible.name, titles[3])
        fuzzyCompare(findChild(row, "pill").width, row.pill_width, 0.01)
        fuzzyCompare(findChild(row, "pill").x + row.pill_width, 700 - 8, 0.01)
    }

    function test_scale_of_the_alphabet_rows_data() {
        return [{ tag: "80", percent: 80, row: 38.4, pill: 25.6, radius: 5.6 },
                { tag: "150", percent: 150, row: 72, pill: 48, radius: 10.5 }]
    }

    function test_scale_of_the_alphabet_rows(data) {
        Theme.interface_scale_percent = data.percent
        const r = make(ViewKey.Artists, 9, { width: 1200 })
        const row = alphabet_rows(r.grid)[0]
        fuzzyCompare(row.height, data.row, 0.01)
        fuzzyCompare(findChild(row, "pill").height, data.pill, 0.01)
        fuzzyCompare(findChild(row, "pill").radius, data.radius, 0.01)
    }

    // Every view starts at its top.
    function test_a_new_view_starts_at_the_top() {
        const r = make(ViewKey.Albums, 400, { height: 600 })
        r.grid.contentY = 2000
        verify(r.grid.first_visible_index > 0)
        r.host.content_view = ViewKey.Genres
        compare(r.grid.contentY, 0)
        compare(r.grid.first_visible_index, 0)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
