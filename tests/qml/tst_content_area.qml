import QtQuick
import QtTest
import Melvo

// The main window's content area against the window: every window member
// its host reads, and every host value the user changes, each with its own
// value, so a link that is missing, misspelt or crossed with another shows.
TestCase {
    id: test_case
    name: "ContentArea"

    Component {
        id: main_window_component
        MainWindow {
            width: 1100
            height: 720
        }
    }

    SignalSpy { id: window_spy }
    SignalSpy { id: host_spy }

    function make_window() {
        const win = createTemporaryObject(main_window_component, null)
        verify(win !== null, "MainWindow must be creatable from the module")
        return win
    }

    function shown_host(win) {
        const loader = findChild(win.contentItem, "content_loader")
        verify(loader !== null && loader.item !== null, "content area")
        const host = findChild(loader.item, "content_host")
        verify(host !== null, "content host")
        return host
    }

    // The settings view drops the area; coming back makes a new one.
    function reopened_host(win) {
        const view = win.current_view
        win.current_view = ViewKey.Settings
        win.current_view = view
        return shown_host(win)
    }

    // window: the window member; host: the host member; value: what the
    // window sets; other: what the host is set to afterwards (not what it
    // holds then); input: the host's value goes up to the window;
    // view_resets: the window itself starts it afresh on a view change, so
    // a new area takes that.
    function test_each_link_data() {
        return [
            { tag: "view", window: "current_view", host: "content_view", value: ViewKey.Favorites, other: ViewKey.Recent },
            { tag: "filter kind", window: "catalog_filter_kind", host: "filter_category", value: FilterKind.Genres, other: FilterKind.Source },
            { tag: "filter value", window: "catalog_filter_value", host: "filter_value", value: "jazz", other: "rock" },
            { tag: "row count", window: "list_row_count", host: "row_count", value: 41, other: 42 },
            { tag: "rows on demand", window: "song_list_active", host: "rows_on_demand", value: true, other: false },
            { tag: "page start", window: "catalog_page_start", host: "row_window_start", value: 120, other: 121 },
            { tag: "page size", window: "page_row_count", host: "row_window_size", value: 60, other: 61 },
            { tag: "open playlist", window: "open_playlist_id", host: "shown_playlist_id", value: 12, other: 13 },
            { tag: "folded groups", window: "folded_groups", host: "folded_groups", value: ["/m/a", "/m/b"], other: ["/x"] },
            { tag: "music folders", window: "music_folders", host: "folder_list", value: ["/m/musica"], other: ["/y"] },
            { tag: "notice", window: "notice_text", host: "pending_list_notice", value: "Aviso siete", other: "otro" },
            { tag: "busy", window: "catalog_busy", host: "list_loading", value: true, other: false },
            { tag: "covers", window: "collection_covers", host: "collection_covers", value: ["c1", "c2"], other: ["c3"] },
            { tag: "albums", window: "home_album_count", host: "home_album_count", value: 3, other: 30 },
            { tag: "artists", window: "home_artist_count", host: "home_artist_count", value: 4, other: 40 },
            { tag: "recent", window: "home_recent_count", host: "home_recent_count", value: 5, other: 50 },
            { tag: "suggestions", window: "home_suggestion_kinds", host: "home_suggestion_kinds", value: [1, 0], other: [2] },
            { tag: "search", window: "library_search_text", host: "search_text", value: "sol", other: "luna", input: true },
            { tag: "current row", window: "current_row", host: "current_row", value: 8, other: 9, input: true },
            { tag: "scroll", window: "list_scroll", host: "list_scroll", value: -96, other: -97, input: true, view_resets: true },
            { tag: "viewport", window: "list_viewport_height", host: "list_viewport_height", value: 410, other: 411, input: true },
            { tag: "list keys", window: "list_keyboard_active", host: "list_keyboard_active", value: true, other: false, input: true },
            { tag: "keyboard", window: "content_captures_keyboard", host: "content_captures_keyboard", value: true, other: true, input: true,
              view_resets: true },
            { tag: "state number", window: "content_state_number", host: "content_state_number", value: 6, other: 7, input: true },
            { tag: "state flag", window: "content_state_flag", host: "content_state_flag", value: true, other: false, input: true },
            { tag: "state text", window: "content_state_text", host: "content_state_text", value: "estado", other: "otro estado", input: true },
            { tag: "cover request", window: "playlist_cover_request", host: "playlist_dialog_revision", value: 14, other: 15, input: true }
        ]
    }

    // The area's lists of name pairs are exactly the table above, so a
    // pair added there is checked here too.
    function test_the_area_links_exactly_the_pairs_checked_here() {
        const win = make_window()
        const area = findChild(win.contentItem, "content_loader").item
        const listed = area.page_links.map(p => p[0] + " > " + p[1])
            .concat(area.input_links.map(p => p[0] + " > " + p[1] + " (input)")).sort()
        const checked = test_each_link_data().map(r => r.window + " > " + r.host + (r.input ? " (input)" : "")).sort()
        compare(JSON.stringify(listed), JSON.stringify(checked))
    }

    function test_each_link(data) {
        failOnWarning(/./)
        const win = make_window()
        const host = shown_host(win)
        const start = host[data.host]
        verify(JSON.stringify(start) !== JSON.stringify(data.value), "the value differs from where the host starts")

        // Down, as the window changes it, and again into a new area.
        win[data.window] = data.value
        compare(host[data.host], data.value)
        const again = reopened_host(win)
        verify(again !== host)
        compare(win[data.window], data.view_resets ? start : data.value)
        compare(again[data.host], win[data.window])

        // Up only for what the user changes, once, with no echo back.
        window_spy.clear()
        window_spy.target = win
        window_spy.signalName = data.window + "Changed"
        host_spy.clear()
        host_spy.target = again
        host_spy.signalName = data.host + "Changed"
        again[data.host] = data.other
        compare(host_spy.count, 1)
        compare(win[data.window], data.input ? data.other : data.value)
        compare(window_spy.count, data.input ? 1 : 0)

        // The window's next changes still come down.
        win[data.window] = start
        win[data.window] = data.value
        compare(again[data.host], data.value)
    }
}
