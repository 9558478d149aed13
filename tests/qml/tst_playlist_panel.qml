import QtQuick
import QtQuick.Controls
import QtTest
import Melvo

// The "Mis PlayList" side panel, in the list page of a real content host
// and on its own: where it is hosted, its start-up request, its rows, its
// page buttons and its texts in both languages.
TestCase {
    id: test_case
    name: "PlaylistPanel"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: host_component
        // Listing a playlist: an empty list shows its empty state in place
        // of the list page and the panel beside it.
        MainContentHost { width: 900; height: 650; row_count: 1 }
    }

    Component {
        id: panel_component
        PlaylistPanel { width: 236; height: 500 }
    }

    SignalSpy {
        id: refreshes
        target: PlaylistPickerState
        signalName: "refresh_playlists"
    }

    SignalSpy {
        id: opened
        signalName: "open_collection"
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        PlaylistPickerState.playlists = []
        PlaylistPickerState.many_playlists = false
        refreshes.clear()
        opened.clear()
        opened.target = null
    }

    function entries(n) {
        const rows = []
        for (let i = 0; i < n; ++i)
            rows.push({ name: "Lista " + i, song_count: i, id: 100 + i })
        return rows
    }

    function make_host(props) {
        const host = createTemporaryObject(host_component, test_case, props)
        verify(host !== null)
        return host
    }

    // The host's panel, or null while there is none (a dropped one goes
    // at the next turn of the event loop).
    function panel_of(host) {
        wait(0)
        const slot = findChild(host, "side_panel")
        return slot !== null && slot.item !== null ? slot.item : null
    }

    function row(panel, index) {
        const found = findChild(panel, "playlist_row_" + index)
        verify(found !== null, "row " + index)
        return found
    }

    function pager_of(panel) {
        wait(0)
        return findChild(panel, "playlist_pager")
    }

    function last_refresh() {
        verify(refreshes.count > 0)
        return Array.from(refreshes.signalArguments[refreshes.count - 1])
    }

    // The side band exists only in the playlists view and from a page of
    // 716 px × the interface size on (the host's width less the page's
    // 36 px insets), where the song rows beside it keep their 440 px × the
    // interface size of the window's default size; the select prompt only
    // while none is open.
    function test_hosting_data() {
        return [
            { tag: "overview", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 900, percent: 100, panel: 236, prompt: true },
            { tag: "open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, width: 900, percent: 100, panel: 236,
              prompt: false },
            { tag: "at the threshold", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 716, percent: 100, panel: 236, prompt: true },
            { tag: "narrow", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 715, percent: 100, panel: 0, prompt: false },
            { tag: "other view", view: ViewKey.Songs, scope: FilterKind.Unfiltered, width: 900, percent: 100, panel: 0, prompt: false },
            { tag: "150 narrow", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 1073, percent: 150, panel: 0, prompt: false },
            { tag: "150", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 1074, percent: 150, panel: 354, prompt: true },
            { tag: "above 150", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 1074, percent: 200, panel: 354, prompt: true },
            { tag: "80", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 573, percent: 80, panel: 188.8, prompt: true },
            { tag: "below 80", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, width: 572, percent: 50, panel: 0, prompt: false }
        ]
    }

    function test_hosting(data) {
        Theme.interface_scale_percent = data.percent
        const host = make_host({ content_view: data.view, filter_category: data.scope,
                                 width: data.width + 2 * Theme.px(36) })
        const panel = panel_of(host)
        compare(panel !== null, data.panel > 0)
        compare(findChild(host, "playlist_prompt").visible, data.prompt)
        const band = findChild(host, "main_area")
        if (panel === null) {
            compare(band.x, 0)
            return
        }
        fuzzyCompare(panel.width, data.panel, 0.01)
        fuzzyCompare(band.x, data.panel + 12 * Theme.scale, 0.01)
        compare(panel.x, 0)
        compare(panel.height, findChild(host, "list_page").height)
    }

    // Every new panel starts on the first page of all playlists, with
    // the switcher's search put aside; narrowing and widening again makes
    // a new panel.
    function test_each_new_panel_asks_for_the_first_page() {
        const host = make_host({ content_view: ViewKey.Songs, playlist_page_offset: 24, playlist_search: "ab" })
        refreshes.clear()
        host.content_view = ViewKey.Playlists
        verify(panel_of(host) !== null)
        compare(host.playlist_page_offset, 0)
        compare(host.playlist_search, "")
        compare(refreshes.count, 1)
        compare(last_refresh(), ["", 0])

        host.width = 600
        compare(panel_of(host), null)
        host.playlist_page_offset = 24
        host.width = 900
        verify(panel_of(host) !== null)
        compare(host.playlist_page_offset, 0)
        compare(refreshes.count, 2)
        compare(last_refresh(), ["", 0])
    }

    // The open playlist's row is lit and follows the live name and count of
    // the list beside it; every other row, and that row once the user is
    // back on the overview, shows what its entry says.
    function test_rows_and_the_open_playlist() {
        PlaylistPickerState.playlists = [
            { name: "Viaje", song_count: 3, id: 7 },
            { name: "", song_count: 0, id: 8 },
            { name: "<b>Noche</b>", song_count: 12, id: 9 }
        ]
        const host = make_host({ content_view: ViewKey.Playlists, filter_category: FilterKind.Playlist, shown_playlist_id: 9,
                                 shown_playlist_name: "Noche nueva", row_count: 14 })
        const panel = panel_of(host)
        const list = findChild(panel, "playlist_list")
        const labels = [0, 1, 2].map(i => findChild(row(panel, i), "row_label"))
        compare(labels.map(l => l.text), ["Viaje · 3", " · 0", "Noche nueva · 14"])
        compare(labels[2].textFormat, Text.PlainText)
        compare(row(panel, 0).color, Theme.surface_7)
        compare(row(panel, 2).color, Theme.surface_15)
        // One column of 48-px rows, 6 px apart, as wide as the list.
        fuzzyCompare(list.width, 216, 0.01)
        for (let i = 0; i < 3; ++i) {
            compare(row(panel, i).width, list.width)
            compare(row(panel, i).height, 48)
            compare(row(panel, i).y, 54 * i)
        }
        // An empty name still has the separator, so the gap stays.
        const icon = findChild(row(panel, 1), "row_icon")
        compare(labels[1].x, icon.x + 14 + 6)
        compare(icon.y, 17)

        host.shown_playlist_name = "Otra"
        host.row_count = 15
        compare(labels[2].text, "Otra · 15")
        compare(labels[0].text, "Viaje · 3")

        host.filter_category = FilterKind.Unfiltered
        compare(labels[2].text, "<b>Noche</b> · 12")
        compare(row(panel, 2).color, Theme.surface_7)
        host.filter_category = FilterKind.Playlist
        host.shown_playlist_id = -1
        compare(row(panel, 2).color, Theme.surface_7)
    }

    // The title in the heading colour; the rows' icon and label and the
    // page buttons' labels in the button text colour, in the four looks.
    function test_texts_and_icons_colours_data() {
        return [
            { tag: "modern light", classic: false, dark: false, heading: "#314867", button_text: "#536785" },
            { tag: "modern dark", classic: false, dark: true, heading: "#D9E7F9", button_text: "#DCE8F9" },
            { tag: "classic light", classic: true, dark: false, heading: "#302640", button_text: "#3D3650" },
            { tag: "classic dark", classic: true, dark: true, heading: "#F8F2FF", button_text: "#EFE5FA" }
        ]
    }

    function test_texts_and_icons_colours(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        PlaylistPickerState.playlists = entries(2)
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists, playlist_page_offset: 12 })
        const panel = panel_of(host)
        host.playlist_page_offset = 12
        verify(Qt.colorEqual(findChild(panel, "panel_title").color, data.heading), "title")
        for (const i of [0, 1]) {
            verify(Qt.colorEqual(findChild(row(panel, i), "row_icon").color, data.button_text), "row icon " + i)
            verify(Qt.colorEqual(findChild(row(panel, i), "row_label").color, data.button_text), "row label " + i)
        }
        const pager = pager_of(panel)
        for (const name of ["previous_page", "next_page"]) {
            const label = findChild(findChild(pager, name), "page_button_label")
            verify(Qt.colorEqual(label.color, data.button_text), name + " " + label.color)
        }
    }

    // Opening a playlist and going back to all of them keeps the panel and
    // the page it shows.
    function test_the_panel_stays_between_a_playlist_and_the_overview() {
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists })
        const panel = panel_of(host)
        host.playlist_page_offset = 12
        refreshes.clear()
        for (const scope of [FilterKind.Playlist, FilterKind.Unfiltered, FilterKind.Playlist, FilterKind.Unfiltered]) {
            host.filter_category = scope
            compare(panel_of(host), panel, scope)
        }
        compare(host.playlist_page_offset, 12)
        compare(refreshes.count, 0)
    }

    // A playlist that opens while the panel shows but is not on its page
    // (an imported M3U file) has the page asked for again where it stands;
    // opening one the page lists asks for nothing.
    function test_a_playlist_opened_elsewhere_is_looked_up() {
        PlaylistPickerState.playlists = [{ name: "Viaje", song_count: 3, id: 7 }]
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists })
        verify(panel_of(host) !== null)
        host.playlist_page_offset = 12
        refreshes.clear()
        host.shown_playlist_id = 31
        host.filter_category = FilterKind.Playlist
        compare(refreshes.count, 1)
        compare(last_refresh(), ["", 12])
        host.filter_category = FilterKind.Unfiltered
        host.shown_playlist_id = 7
        host.filter_category = FilterKind.Playlist
        compare(refreshes.count, 1)
    }

    // A click opens the row's playlist by its database id, again when it is
    // open already; the pointer over a row lights it over the open one's
    // fill and shows its text as a tooltip.
    function test_row_click_hover_and_tooltip() {
        PlaylistPickerState.playlists = [{ name: "Viaje", song_count: 3, id: 7 }, { name: "Noche", song_count: 1, id: 9 }]
        const host = make_host({ content_view: ViewKey.Playlists, filter_category: FilterKind.Playlist, shown_playlist_id: 9,
                                 shown_playlist_name: "Noche", row_count: 1 })
        const panel = panel_of(host)
        opened.target = host
        mouseClick(row(panel, 0))
        mouseClick(row(panel, 0))
        compare(opened.count, 2)
        compare(Array.from(opened.signalArguments[0]), [FilterKind.Playlist, "Viaje", "7"])
        compare(Array.from(opened.signalArguments[1]), [FilterKind.Playlist, "Viaje", "7"])

        const current = row(panel, 1)
        mouseMove(current, 20, 20)
        tryCompare(current, "color", Theme.surface_1)
        const tooltip = findChild(current, "row_tooltip")
        tryVerify(() => tooltip.popup_item !== null, 3000)
        compare(tooltip.popup_item.text, "Noche · 1")
        mouseMove(test_case, 990, 690)
        tryCompare(current, "color", Theme.surface_15)
        tryCompare(tooltip, "popup_item", null)
    }

    // A name too long for the row is cut at its end; the icon keeps its
    // place and size, and the row its height. More rows than fit scroll
    // under the list's own bar, never sideways.
    function test_long_names_and_many_rows() {
        const long_entries = entries(12)
        long_entries[0].name = "Una lista con un nombre larguísimo que no cabe en la fila del panel"
        PlaylistPickerState.playlists = long_entries
        const host = make_host({ content_view: ViewKey.Playlists, height: 400 })
        const panel = panel_of(host)
        const first = row(panel, 0)
        const label = findChild(first, "row_label")
        const icon = findChild(first, "row_icon")
        verify(label.truncated)
        compare(icon.x, 10)
        compare(icon.width, 14)
        compare(label.x + label.width, first.width - 10)
        compare(first.height, 48)
        const list = findChild(panel, "playlist_list")
        verify(list.contentHeight > list.height)
        compare(list.contentWidth, list.width)
        compare(row(panel, 11).width, list.width)
        // The bar shows at rest, not only while the list moves.
        const bar = list.vertical_bar
        verify(bar.visible && bar.handle.opacity > 0)
        PlaylistPickerState.playlists = entries(2)
        tryVerify(() => !bar.visible || bar.handle.opacity === 0)
    }

    // The page buttons: each only while there is a page its way, a single
    // one across the strip, two sharing it 8 px apart; each step moves the
    // host's page by twelve and asks for it with no search.
    function test_pager_steps() {
        PlaylistPickerState.playlists = entries(12)
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists })
        const panel = panel_of(host)
        let pager = pager_of(panel)
        verify(pager !== null)
        compare(findChild(pager, "previous_page"), null)
        let next = findChild(pager, "next_page")
        compare(next.x, 0)
        fuzzyCompare(next.width, 216, 0.01)
        compare(next.height, 32)
        compare(pager.y, panel.height - 10 - 32)
        const list = findChild(panel, "playlist_list")
        compare(list.y + list.height, pager.y - 6)

        refreshes.clear()
        mouseClick(next)
        compare(host.playlist_page_offset, 12)
        compare(last_refresh(), ["", 12])
        const previous = findChild(pager, "previous_page")
        next = findChild(pager, "next_page")
        verify(previous !== null)
        compare(previous.x, 0)
        fuzzyCompare(next.x, previous.width + 8, 0.01)
        fuzzyCompare(previous.width + next.width + 8, 216, 0.01)
        fuzzyCompare(previous.width - previous.natural_width, next.width - next.natural_width, 0.01)
        verify(!findChild(previous, "page_button_label").truncated)

        // The last page: only the way back, which the strip gives all.
        PlaylistPickerState.many_playlists = false
        wait(0)
        compare(findChild(pager, "next_page"), null)
        fuzzyCompare(previous.width, 216, 0.01)
        mouseClick(previous)
        compare(host.playlist_page_offset, 0)
        compare(last_refresh(), ["", 0])
        compare(pager_of(panel), null)
        compare(list.y + list.height, panel.height - 10)
    }

    // Which buttons there are for a page offset and the more flag; an
    // empty page past the first keeps the way back.
    function test_pager_buttons_data() {
        return [
            { tag: "one page", offset: 0, more: false, previous: false, next: false },
            { tag: "first of several", offset: 0, more: true, previous: false, next: true },
            { tag: "middle", offset: 12, more: true, previous: true, next: true },
            { tag: "last", offset: 24, more: false, previous: true, next: false },
            { tag: "empty page past the first", offset: 12, more: false, rows: 0, previous: true, next: false }
        ]
    }

    function test_pager_buttons(data) {
        const host = make_host({ content_view: ViewKey.Playlists })
        const panel = panel_of(host)
        PlaylistPickerState.playlists = entries(data.rows === undefined ? 12 : data.rows)
        PlaylistPickerState.many_playlists = data.more
        host.playlist_page_offset = data.offset
        const pager = pager_of(panel)
        compare(pager !== null, data.previous || data.next)
        if (pager === null)
            return
        compare(findChild(pager, "previous_page") !== null, data.previous)
        compare(findChild(pager, "next_page") !== null, data.next)
    }

    // A step past the largest page offset stops there instead of turning
    // into a negative one.
    function test_page_offset_saturates() {
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists })
        const panel = panel_of(host)
        host.playlist_page_offset = 2147483640
        mouseClick(findChild(pager_of(panel), "next_page"))
        compare(host.playlist_page_offset, 2147483647)
        compare(last_refresh(), ["", 2147483647])
    }

    // Without a content host the panel still asks for the first page; only
    // the more flag counts, and a step asks for the first page again.
    function test_without_a_host() {
        const panel = createTemporaryObject(panel_component, test_case)
        panel.start_up()
        compare(refreshes.count, 1)
        compare(last_refresh(), ["", 0])
        PlaylistPickerState.playlists = entries(2)
        compare(pager_of(panel), null)
        PlaylistPickerState.many_playlists = true
        const pager = pager_of(panel)
        compare(findChild(pager, "previous_page"), null)
        mouseClick(findChild(pager, "next_page"))
        compare(refreshes.count, 2)
        compare(last_refresh(), ["", 0])
    }

    // Lengths follow the interface size, but for the 1 px border, the
    // 8 px gap between the page buttons and the list's least height.
    function test_geometry_at_150() {
        Theme.interface_scale_percent = 150
        PlaylistPickerState.playlists = entries(1)
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists, width: 1100 + 2 * Theme.px(36), playlist_page_offset: 0 })
        const panel = panel_of(host)
        compare(panel.width, 354)
        compare(panel.border.width, 1)
        compare(panel.radius, 15)
        const title = findChild(panel, "panel_title")
        compare(title.x, 15)
        compare(title.y, 15)
        compare(title.height, 39)
        const list = findChild(panel, "playlist_list")
        compare(list.y, 15 + 39 + 9)
        compare(row(panel, 0).height, 72)
        compare(findChild(pager_of(panel), "next_page").height, 48)
        host.height = 100
        compare(list.height, 50)
    }

    // The panel's own texts in Spanish and in English.
    function test_texts_data() {
        return [
            { tag: "es", english: false, title: "Mis PlayList", previous: "Anterior", next: "Siguiente",
              prompt: "Selecciona una PlayList para ver sus canciones" },
            { tag: "en", english: true, title: "My playlists", previous: "Previous", next: "Next",
              prompt: "Select a playlist to view its songs" }
        ]
    }

    function test_texts(data) {
        test_language.set_english(data.english)
        PlaylistPickerState.many_playlists = true
        const host = make_host({ content_view: ViewKey.Playlists, playlist_page_offset: 0 })
        const panel = panel_of(host)
        compare(findChild(panel, "panel_title").text, data.title)
        host.playlist_page_offset = 12
        const pager = pager_of(panel)
        const previous = findChild(pager, "previous_page")
        const next = findChild(pager, "next_page")
        compare(findChild(previous, "page_button_label").text, data.previous)
        compare(findChild(next, "page_button_label").text, data.next)
        compare(previous.Accessible.name, data.previous)
        verify(!findChild(previous, "page_button_label").truncated)
        verify(!findChild(next, "page_button_label").truncated)
        compare(findChild(findChild(host, "playlist_prompt"), "message").text, data.prompt)
    }
}
