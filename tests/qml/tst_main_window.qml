import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "MainWindow"

    Component {
        id: main_window_component
        MainWindow {
            width: 1100
            height: 720
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy_2 }

    Component {
        id: rows_component
        ListModel {}
    }

    // The list's rows as the catalog hands them to the window: a row model
    // with a role per page column, one row per record (a role a record
    // leaves out holds the empty cell).
    function song_rows(records) {
        const rows = createTemporaryObject(rows_component, test_case)
        for (const record of records) {
            rows.append(Object.assign({
                slot: -1, kind: RowKind.Empty, title: "", artist: "", album: "", duration: "", bitrate: "", format: "",
                size: "", year: "", genre: "", position: -1, favorite: false, unavailable: false, cover: "",
                song_key: 0, section_label: "", value: "", subtitle: "", label: "", open_key: "", group_end: -1,
                hidden: false, folded: false
            }, record))
        }
        return rows
    }

    function make_window() {
        const win = createTemporaryObject(main_window_component, null)
        verify(win !== null, "MainWindow must be creatable from the module")
        return win
    }

    function child(win, object_name) {
        const found = findChild(win.contentItem, object_name)
        verify(found !== null, object_name)
        return found
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
        UpdateState.banner_shown = false
        UpdateState.banner_state = UpdateStage.Idle
        UpdateState.message = ""
        Theme.transparent_mode = false
        Theme.deep_dark = false
        Theme.classic_look = false
        Theme.dark_mode = false
        QueueState.view_open = false
    }

    // The least width is where the content lies whole: beside the sidebar
    // and the player column, a song table at its least width (398 px at
    // 100 %) within the pages' margins and its scroll bar, after the
    // picker's pick toggles: 1092 px at 100 %. The least height keeps the
    // player column's queue header and a queue row inside the window.
    function test_geometry_data() {
        return [
            { tag: "80", size: 80, title: 60.8, sidebar: 169.6, player: 278.4, min_w: 874, min_h: 481 },
            { tag: "100", size: 100, title: 76, sidebar: 212, player: 348, min_w: 1092, min_h: 600 },
            { tag: "150", size: 150, title: 114, sidebar: 318, player: 522, min_w: 1638, min_h: 900 },
            { tag: "200 acts as 150", size: 200, title: 114, sidebar: 318, player: 522, min_w: 1638, min_h: 900 },
        ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.size
        const win = make_window()
        win.width = 1100
        win.height = 720
        compare(win.minimumWidth, data.min_w)
        compare(win.minimumHeight, data.min_h)
        const title = child(win, "title_bar")
        fuzzyCompare(title.height, data.title, 1e-6)
        compare(title.width, 1100)
        const body = child(win, "body")
        fuzzyCompare(body.y, data.title, 1e-6)
        fuzzyCompare(body.height, 720 - data.title, 1e-6)
        const sidebar = child(win, "sidebar")
        fuzzyCompare(sidebar.width, data.sidebar, 1e-6)
        const content = child(win, "content_rect")
        fuzzyCompare(content.x, data.sidebar, 1e-6)
        fuzzyCompare(content.width, 1100 - data.sidebar - data.player, 1e-6)
        const column = child(win, "player_column")
        fuzzyCompare(column.x, 1100 - data.player, 1e-6)
        fuzzyCompare(column.width, data.player, 1e-6)
        const bar = child(win, "player_bar")
        fuzzyCompare(bar.y, -22 * data.title / 76, 1e-6)
        fuzzyCompare(bar.height, 720 - data.title + 22 * data.title / 76, 1e-6)
        const drop = child(win, "drop_area")
        fuzzyCompare(drop.x, data.sidebar, 1e-6)
        fuzzyCompare(drop.y, 50 * data.title / 76, 1e-6)
        fuzzyCompare(drop.width, 1100 - data.sidebar, 1e-6)
        fuzzyCompare(drop.height, 720 - 50 * data.title / 76, 1e-6)
    }

    function test_preferred_size_follows_the_interface_size() {
        Theme.interface_scale_percent = 150
        const big = createTemporaryObject(Qt.createComponent("qrc:/Melvo/main/MainWindow.qml"), null)
        compare(big.width, 1650)
        compare(big.height, 1080)
        Theme.interface_scale_percent = 80
        const small = createTemporaryObject(Qt.createComponent("qrc:/Melvo/main/MainWindow.qml"), null)
        fuzzyCompare(small.width, 880, 1e-6)
        fuzzyCompare(small.height, 576, 1e-6)
    }

    function test_resize_border_scales_and_goes_when_maximised() {
        Theme.interface_scale_percent = 150
        const win = make_window()
        const handles_of = () => Array.from(child(win, "resize_frame").children).filter(c => c.objectName === "resize_handle")
        let handles = handles_of()
        compare(handles.length, 8)
        compare(handles[2].width, 9)
        compare(handles[1].y, win.height - 9)
        win.window_maximized = true
        handles = handles_of()
        compare(handles.length, 0)
    }

    function test_settings_view_gives_the_player_column_no_width() {
        const win = make_window()
        win.current_view = ViewKey.Settings
        compare(child(win, "player_column").width, 0)
        compare(child(win, "content_rect").width, 888)
        compare(win.outside_settings, false)
    }

    function test_tiny_windows_give_empty_areas() {
        const win = make_window()
        win.minimumWidth = 0
        win.minimumHeight = 0
        win.width = 200
        win.height = 40
        compare(win.drop_area_width, 0)
        compare(win.drop_area_height, 0)
    }

    function test_corner_radius() {
        const win = make_window()
        compare(win.corner_radius, 12)
        win.window_maximized = true
        compare(win.corner_radius, 0)
        win.window_maximized = false
        win.transparent_window = false
        compare(win.corner_radius, 0)
    }

    // Behind the content and, where the desktop draws the frame, behind the
    // whole window: white in the light looks, the deepest blue or violet in
    // the dark ones.
    function test_window_and_content_colours_data() {
        return [
            { tag: "modern light", classic: false, dark: false, midnight: false, colour: "#FFFFFF" },
            { tag: "modern dark", classic: false, dark: true, midnight: false, colour: "#0B1728" },
            { tag: "midnight", classic: false, dark: true, midnight: true, colour: "#14172C" },
            { tag: "classic light", classic: true, dark: false, midnight: false, colour: "#FFFFFF" },
            { tag: "classic dark", classic: true, dark: true, midnight: false, colour: "#171426" },
        ]
    }

    function test_window_and_content_colours(data) {
        const win = make_window()
        win.transparent_window = false
        win.classic_theme = data.classic
        win.dark = data.dark
        if (data.midnight)
            win.theme_mode = "midnight"
        for (const [name, colour] of [["window", win.color], ["background", child(win, "background").color],
                                      ["content", child(win, "content_rect").color]])
            verify(Qt.colorEqual(colour, data.colour), name + " is " + colour)
    }

    function test_conditional_children_data() {
        return [
            { tag: "home", view: ViewKey.Home, content: true, settings: false, support: false },
            { tag: "songs", view: ViewKey.Songs, content: true, settings: false, support: false },
            { tag: "a number that names no view", view: -1, content: true, settings: false, support: false },
            { tag: "settings", view: ViewKey.Settings, content: false, settings: true, support: false },
            { tag: "support", view: ViewKey.Support, content: false, settings: false, support: true },
        ]
    }

    function test_conditional_children(data) {
        const win = make_window()
        win.current_view = data.view
        compare(child(win, "content_loader").item !== null, data.content)
        compare(child(win, "settings_loader").item !== null, data.settings)
        compare(child(win, "support_loader").item !== null, data.support)
        compare(win.content_visible, data.content)
    }

    function test_leaving_a_view_rebuilds_its_child() {
        const win = make_window()
        const loader = child(win, "content_loader")
        const first = loader.item
        win.current_view = ViewKey.Support
        win.current_view = ViewKey.Songs
        verify(loader.item !== null && loader.item !== first)

        const queue = child(win, "queue_loader")
        QueueState.view_open = true
        const first_queue = queue.item
        verify(first_queue !== null)
        QueueState.view_open = false
        compare(queue.item, null)
        QueueState.view_open = true
        verify(queue.item !== null && queue.item !== first_queue)
    }

    function test_drop_hint_shows_over_any_view() {
        Theme.interface_scale_percent = 150
        const win = make_window()
        win.current_view = ViewKey.Settings
        const loader = child(win, "drop_hint_loader")
        compare(loader.item, null)
        win.drop_hint_visible = true
        const frame = findChild(loader.item, "drop_frame")
        compare(frame.x, 318)
        compare(frame.y, 87)
        compare(frame.border.width, 3)
        compare(frame.radius, 15)
        compare(findChild(loader.item, "drop_text").text, "Suelta aquí para agregar música")
        win.minimumWidth = 0
        win.width = 300
        compare(frame.width, 0)
        win.drop_hint_visible = false
        compare(loader.item, null)
    }

    function test_transparent_theme_layers_come_and_go_together() {
        const win = make_window()
        const backdrop = child(win, "backdrop_loader")
        const edge = child(win, "sidebar_edge")
        win.theme_mode = "transparent"
        compare(Theme.transparent_mode, true)
        compare(Theme.deep_dark, true)
        verify(backdrop.item !== null)
        verify(edge.item !== null)
        compare(edge.x, 211)
        compare(edge.width, 1)
        win.theme_mode = "midnight"
        compare(Theme.transparent_mode, false)
        compare(Theme.deep_dark, true)
        compare(backdrop.item, null)
        compare(edge.item, null)
        win.theme_mode = "dark"
        compare(Theme.deep_dark, false)
    }

    function test_theme_flags_follow_the_window() {
        const win = make_window()
        win.classic_theme = true
        win.dark = true
        compare(Theme.classic_look, true)
        compare(Theme.dark_mode, true)
        win.classic_theme = false
        win.dark = false
        compare(Theme.classic_look, false)
        compare(Theme.dark_mode, false)
    }

    function test_sidebar_highlight_follows_the_view() {
        const win = make_window()
        const entries = []
        for (let i = 0; i < 7; ++i)
            entries.push(child(win, "entry_" + i))
        const support = child(win, "entry_support")
        compare(entries[0].active, true)
        win.current_view = ViewKey.Playlists
        compare(entries[5].label, "PlayList")
        compare(entries[5].active, true)
        for (const view of [ViewKey.Albums, ViewKey.Artists, ViewKey.Genres, ViewKey.Folders]) {
            win.current_view = view
            for (const entry of entries)
                compare(entry.active, false, view)
            compare(support.active, false)
        }
        win.current_view = ViewKey.Support
        compare(support.active, true)
    }

    function test_sidebar_clicks_ask_for_views_without_changing_them() {
        const win = make_window()
        win.visible = true
        waitForRendering(win.contentItem)
        spy.clear()
        spy.target = win
        spy.signalName = "open_view"
        const expected = [ViewKey.Home, ViewKey.Songs, ViewKey.Recent, ViewKey.Favorites, ViewKey.Files, ViewKey.Playlists,
                          ViewKey.Settings]
        for (let i = 0; i < 7; ++i)
            mouseClick(child(win, "entry_" + i))
        // A build without a donation page shows no support entry.
        const support = child(win, "entry_support")
        compare(support.visible, false)
        win.support_available = true
        compare(support.visible, true)
        mouseClick(support)
        compare(spy.count, 8)
        for (let i = 0; i < 7; ++i)
            compare(spy.signalArguments[i][0], expected[i])
        compare(spy.signalArguments[7][0], ViewKey.Support)
        compare(win.current_view, ViewKey.Home)
    }

    // The support entry takes the keyboard focus from Tab only: a click
    // leaves it with the window's keys. Reached by Tab, it lets the focus
    // go once the window shows another view: no ring beside the other
    // view's highlight, and Return reaches the list instead of opening the
    // support screen again.
    function test_support_entry_lets_go_of_the_focus_when_its_view_goes() {
        const win = make_window()
        win.support_available = true
        win.visible = true
        win.requestActivate()
        tryCompare(win, "active", true)
        waitForRendering(win.contentItem)
        const support = child(win, "entry_support")
        mouseClick(support)
        win.current_view = ViewKey.Support
        compare(support.activeFocus, false, "a click leaves the keyboard where it was")
        verify(child(win, "focus_scope").activeFocus)
        support.forceActiveFocus(Qt.TabFocusReason)
        compare(support.shows_focus_ring, true)
        mouseClick(child(win, "entry_1"))
        win.current_view = ViewKey.Songs
        compare(support.activeFocus, false)
        compare(support.shows_focus_ring, false)
        verify(child(win, "focus_scope").activeFocus, "the window's keys have the focus")
        spy.clear()
        spy.target = win
        spy.signalName = "open_view"
        keyClick(Qt.Key_Return)
        compare(spy.count, 0)
        // Reached from the keyboard it keeps the focus until a view goes.
        support.forceActiveFocus(Qt.TabFocusReason)
        compare(support.shows_focus_ring, true)
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], ViewKey.Support)
        win.current_view = ViewKey.Support
        compare(support.activeFocus, true)
        win.current_view = ViewKey.Favorites
        compare(support.shows_focus_ring, false)
    }

    function test_accessible_names_and_roles() {
        const win = make_window()
        const labels = ["Mi música", "Canciones", "Recientes", "Favoritos", "Archivos", "PlayList", "Ajustes"]
        for (let i = 0; i < 7; ++i) {
            const entry = child(win, "entry_" + i)
            compare(entry.Accessible.role, Accessible.Button)
            compare(entry.Accessible.name, labels[i])
        }
        compare(child(win, "entry_support").Accessible.name, "Apoyar a Melvo")
        const close = child(win, "close_control")
        compare(close.Accessible.role, Accessible.Button)
        compare(close.Accessible.name, "Cerrar ventana")
        compare(child(win, "library_search_field").Accessible.name, "Buscar música")
        win.current_view = ViewKey.Settings
        compare(child(win, "settings_search_field").Accessible.name, "Buscar ajustes")
    }

    function test_sidebar_layout() {
        const win = make_window()
        const sidebar = child(win, "sidebar")
        const support = child(win, "entry_support")
        const scroll = child(win, "sidebar_scroll")
        compare(support.y + support.height, sidebar.height - 8)
        compare(child(win, "version_label").item, null)
        win.app_version = "1.0.0"
        compare(support.y + support.height, sidebar.height - 8 - 24)
        compare(child(win, "version_label").item.text, "v1.0.0")
        compare(child(win, "entry_3").y, 3 * 54)
        compare(scroll.interactive, false)
        win.minimumHeight = 0
        // The column (368) fits a body of 8 + 368 + 8 + 38 + 24 + 8; below
        // that the entries close up, down to 2 px apart (a column of 320),
        // before the column has to scroll.
        // (The window is not shown, so its columns are not laid out again:
        // the gap is read where the column takes it from.)
        win.height = 76 + 454
        compare(sidebar.entry_gap, 10)
        win.height = 76 + 430
        compare(scroll.interactive, false)
        compare(sidebar.entry_gap, 6)
        win.height = 76 + 406
        compare(scroll.interactive, false)
        compare(sidebar.entry_gap, 2)
        win.height = 76 + 405
        compare(scroll.interactive, true)
        win.height = 100
        compare(sidebar.room, 0)
    }

    // The update card shows its title and its message whole, at its own
    // height or taller, and the seven entries above it stay whole on screen
    // at the window's usual height, in both languages and at 100 and 150 %.
    function test_update_card_shows_whole_texts_above_the_support_entry_data() {
        const cases = []
        const messages = [
            { name: "offer", state: UpdateStage.Offer, message: "" },
            { name: "download", state: UpdateStage.Download, message: "" },
            { name: "message", state: UpdateStage.Message, message: "No se pudo consultar la versión publicada de Melvo" },
            { name: "message", state: UpdateStage.Message, message: "Consulta las actualizaciones en la tienda o la web oficial desde la que instalaste Melvo." },
            { name: "error", state: UpdateStage.Error, message: "Elige otro nombre para guardar el paquete de Melvo" },
        ]
        for (const english of [false, true]) {
            for (const scale of [100, 150]) {
                for (const m of messages)
                    cases.push({ tag: (english ? "en " : "es ") + scale + " " + m.name + " " + m.message.slice(0, 24),
                                 english: english, scale: scale, state: m.state, message: m.message })
            }
        }
        return cases
    }
    function test_update_card_shows_whole_texts_above_the_support_entry(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.scale
        const s = data.scale / 100
        const win = make_window()
        win.width = 1100 * s
        win.height = 720 * s
        UpdateState.banner_state = data.state
        UpdateState.message = data.message === "" ? "" : qsTr(data.message)
        UpdateState.banner_shown = true
        const slot = child(win, "banner_slot")
        tryVerify(() => slot.item !== null)
        const card = slot.item
        const title = findChild(card, "banner_title")
        const body = findChild(card, "banner_body")
        verify(title.y + title.contentHeight <= body.y + 0.5)
        verify(title.contentWidth <= title.width + 0.5, "the title runs past the card")
        compare(body.truncated, false)
        verify(body.contentWidth <= body.width + 0.5, "the message runs past the card")
        // The message ends above the first part at the bottom (or the padding).
        const parts_top = card.parts_height > 0 ? card.progress_top - card.gap : card.height - card.pad
        verify(body.y + body.contentHeight <= parts_top + 0.5,
               "body ends at " + (body.y + body.contentHeight) + ", parts start at " + parts_top)
        verify(card.height >= UpdateState.banner_height - 0.01)
        // The seven entries fit above the card without scrolling.
        const sidebar = child(win, "sidebar")
        const scroll = child(win, "sidebar_scroll")
        compare(scroll.interactive, false)
        verify(sidebar.column_height <= scroll.height + 0.01, "the last entry is cut")
        verify(slot.y >= scroll.y + scroll.height - 0.01, "the card covers the entries")
        verify(slot.y + slot.height <= child(win, "entry_support").y + 0.01)
        UpdateState.banner_shown = false
        UpdateState.banner_state = UpdateStage.Idle
        UpdateState.message = ""
    }

    function test_notice_restart_keeps_the_last_text_for_a_full_interval() {
        const win = make_window()
        win.show_notice("Idioma guardado", true)
        compare(win.notice_timer_running, true)
        wait(3000)
        win.show_notice("Tamaño de interfaz guardado", true)
        wait(3000)
        compare(win.notice_text, "Tamaño de interfaz guardado")
        tryCompare(win, "notice_text", "", 2000)
        compare(win.notice_timer_running, false)
    }

    function test_persistent_notice_stops_the_timer() {
        const win = make_window()
        win.show_notice("uno", true)
        win.show_notice("No se pudo guardar el volumen", false)
        compare(win.notice_timer_running, false)
        wait(4500)
        compare(win.notice_text, "No se pudo guardar el volumen")
        win.notice_transient = false
        win.notice_timeout()
        compare(win.notice_text, "No se pudo guardar el volumen")
    }

    function test_view_change_resets_scrolls_and_content_capture() {
        const win = make_window()
        win.list_scroll = -300
        win.settings_search_scroll = -50
        win.content_captures_keyboard = true
        win.current_view = ViewKey.Songs
        compare(win.list_scroll, 0)
        compare(win.settings_search_scroll, -50)
        compare(win.content_captures_keyboard, false)
        win.list_scroll = -10
        win.content_captures_keyboard = true
        win.current_view = ViewKey.Settings
        compare(win.list_scroll, 0)
        compare(win.settings_search_scroll, 0)
        compare(win.content_captures_keyboard, false)
        win.list_scroll = -10
        win.library_search_text = "a"
        compare(win.list_scroll, 0)
        win.settings_search_scroll = -5
        win.settings_section = "Avisos"
        compare(win.settings_search_scroll, 0)
    }

    function test_scroll_queue_to_row() {
        const win = make_window()
        child(win, "player_bar").queue_visible_height = 200
        win.queue_scroll = -120
        win.scroll_queue_to_row(0)
        compare(win.queue_scroll, 0)
        win.scroll_queue_to_row(5)
        compare(win.queue_scroll, -100)
        win.scroll_queue_to_row(2)
        compare(win.queue_scroll, -100)
    }

    function test_about_levels_need_every_condition() {
        const win = make_window()
        win.current_view = ViewKey.Settings
        win.settings_section = "Acerca de"
        win.playing = true
        win.about_visualizer_shown = true
        compare(win.about_levels_active, true)
        win.settings_search_text = "x"
        compare(win.about_levels_active, false)
        win.settings_search_text = ""
        win.credits_open = true
        compare(win.about_levels_active, false)
        win.credits_open = false
        win.echo_requested = true
        compare(win.about_levels_active, false)
        win.echo_requested = false
        win.playing = false
        compare(win.about_levels_active, false)
    }

    function test_accept_settings_search_opens_the_first_result() {
        const win = make_window()
        spy.clear()
        spy.target = win
        spy.signalName = "search_settings"
        win.accept_settings_search()
        compare(spy.count, 0)
        win.settings_search_results = ["Avisos", "Atajos"]
        win.settings_search_text = "avi"
        win.accept_settings_search()
        compare(win.settings_section, "Avisos")
        compare(win.settings_search_text, "")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "")
    }

    function test_settings_actions_route() {
        const win = make_window()
        const echo = spy_2
        echo.clear()
        echo.target = win
        echo.signalName = "play_echo"
        spy.clear()
        spy.target = win
        spy.signalName = "settings_action"
        win.run_settings_action(SettingsAction.PlayEcho)
        win.run_settings_action(SettingsAction.WatchLibrary)
        win.run_settings_action(SettingsAction.Rescan)
        win.run_settings_action(SettingsAction.ResetPreferences)
        compare(echo.count, 1)
        compare(spy.count, 3)
        compare([spy.signalArguments[0][0], spy.signalArguments[1][0], spy.signalArguments[2][0]],
                [SettingsAction.WatchLibrary, SettingsAction.Rescan, SettingsAction.ResetPreferences])

        win.credits_licences_shown = true
        win.run_settings_action(SettingsAction.Credits)
        compare(win.credits_open, true)
        compare(win.credits_licences_shown, false)
        const first = child(win, "credits").popup
        win.run_settings_action(SettingsAction.Credits)
        verify(child(win, "credits").popup !== first)
        compare(spy.count, 3)
        child(win, "credits").popup.contentItem.close()
        compare(win.credits_open, false)
        compare(child(win, "credits").popup, null)
    }

    function test_content_area_shares_its_state_with_the_window() {
        const win = make_window()
        win.current_view = ViewKey.Songs
        win.catalog_filter_kind = FilterKind.Albums
        win.current_row = 4
        const host = findChild(child(win, "content_loader").item, "content_host")
        compare(host.content_view, ViewKey.Songs)
        compare(host.current_row, 4)
        compare(host.collection_grid_shown, true)
        compare(host.songs_list_shown, false)
        compare(host.drill_down_section_active, false)
        host.list_keyboard_active = true
        host.content_state_text = "estado"
        compare(win.list_keyboard_active, true)
        host.current_row = 7
        compare(win.current_row, 7)
        host.viewport_y = -40
        compare(win.library_scroll_y, -40)

        spy.clear()
        spy.target = win
        spy.signalName = "open_collection"
        host.open_collection(FilterKind.Playlist, "Viaje", "3")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][2], "3")

        // A new area takes the values the window kept.
        win.current_view = ViewKey.Settings
        win.current_view = ViewKey.Genres
        win.catalog_filter_kind = FilterKind.Unfiltered
        const again = findChild(child(win, "content_loader").item, "content_host")
        compare(again.content_state_text, "estado")
        compare(again.current_row, 7)
        compare(again.category_overview_shown, true)
    }

    // What the shell owns comes down to the content host and never goes back
    // up: the host's copy may change (a page reassigning it) without
    // reaching the window. What the user changes in the host goes up, and
    // the window's value still comes down.
    function test_content_area_sends_up_only_what_the_user_changes() {
        failOnWarning(/./)
        const win = make_window()
        win.current_view = ViewKey.Songs
        win.open_playlist_id = 3
        win.folded_groups = ["/m/a", "/m/b"]
        win.list_row_count = 40
        win.notice_text = "Aviso"
        const host = findChild(child(win, "content_loader").item, "content_host")
        compare(host.content_view, ViewKey.Songs)
        compare(host.folded_groups, ["/m/a", "/m/b"])

        host.content_view = ViewKey.Albums
        host.shown_playlist_id = 9
        host.folded_groups = ["/x"]
        host.row_count = 7
        host.pending_list_notice = "otro"
        compare(win.current_view, ViewKey.Songs)
        compare(win.open_playlist_id, 3)
        compare(win.folded_groups, ["/m/a", "/m/b"])
        compare(win.list_row_count, 40)
        compare(win.notice_text, "Aviso")

        win.current_view = ViewKey.Genres
        win.folded_groups = ["/m/c"]
        compare(host.content_view, ViewKey.Genres)
        compare(host.folded_groups, ["/m/c"])

        host.search_text = "sol"
        host.list_scroll = -120
        host.current_row = 6
        compare(win.library_search_text, "sol")
        compare(win.list_scroll, -120)
        compare(win.current_row, 6)
        win.library_search_text = "mar"
        win.current_row = -1
        compare(host.search_text, "mar")
        compare(host.current_row, -1)
    }

    // The support view drops the content area; the window lives on. The
    // dropped area's host must stop following the window at once (it is
    // only deleted later), must write nothing back, and once deleted must
    // leave nothing that runs on later view changes.
    function test_a_dropped_content_area_leaves_no_connection_behind() {
        failOnWarning(/./)
        const win = make_window()
        win.current_view = ViewKey.Songs
        win.current_row = 2
        const dropped = findChild(child(win, "content_loader").item, "content_host")
        win.current_view = ViewKey.Support
        win.current_view = ViewKey.Songs
        const host = findChild(child(win, "content_loader").item, "content_host")
        verify(host !== dropped)

        win.current_view = ViewKey.Albums
        win.current_row = 5
        compare(dropped.content_view, ViewKey.Songs)
        compare(dropped.current_row, 2)
        spy.clear()
        spy.target = win
        spy.signalName = "open_view"
        dropped.current_row = 9
        dropped.open_view(ViewKey.Genres)
        compare(win.current_row, 5)
        compare(spy.count, 0)
        compare(host.content_view, ViewKey.Albums)

        // Deleted now; every link kind fires again.
        wait(0)
        for (const view of [ViewKey.Artists, ViewKey.Genres, ViewKey.Folders, ViewKey.Songs]) {
            win.current_view = view
            win.catalog_filter_kind = view === ViewKey.Songs ? FilterKind.Albums : FilterKind.Unfiltered
            win.current_row = 1
            win.catalog_busy = !win.catalog_busy
        }
        compare(host.content_view, ViewKey.Songs)
        host.current_row = 3
        compare(win.current_row, 3)
    }

    function test_catalog_page_reaches_the_list_rows() {
        const win = make_window()
        win.current_view = ViewKey.Songs
        win.list_row_count = 2
        win.song_list_active = true
        win.song_rows = song_rows([
            { slot: 1, kind: RowKind.Track, title: "Dos", song_key: 2, position: 1, hidden: true },
            { slot: 0, kind: RowKind.Track, title: "Uno", song_key: 1, position: 0, favorite: true, unavailable: true }
        ])
        win.catalog_busy = true
        const host = findChild(child(win, "content_loader").item, "content_host")
        compare(host.list_loading, true)
        const list = findChild(findChild(host, "list_page"), "list")
        tryCompare(list, "count", 2)
        const rows = []
        tryVerify(() => {
            rows.length = 0
            const items = list.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (findChild(items[i], "track_row") !== null)
                    rows.push(items[i])
            }
            return rows.length === 2
        })
        rows.sort((a, b) => a.y - b.y)
        const first = findChild(rows[0], "track_row")
        const second = findChild(rows[1], "track_row")
        // The first line shows slot 1, which the catalog hides; the second
        // shows slot 0 with its favourite and unavailable marks.
        compare(first.visible, false)
        compare([second.title, second.favorite, second.unavailable, second.visible], ["Uno", true, true, true])
        // Later pages written by the catalog reach the rows too.
        win.song_rows.setProperty(1, "title", "Tres")
        compare(second.title, "Tres")
    }

    // The rows of the window's list page, top to bottom, once `count` are there.
    function list_rows(win, count) {
        const host = findChild(child(win, "content_loader").item, "content_host")
        const list = findChild(findChild(host, "list_page"), "list")
        tryCompare(list, "count", count)
        const rows = []
        tryVerify(() => {
            rows.length = 0
            const items = list.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].slot !== undefined && items[i].visible)
                    rows.push(items[i])
            }
            return rows.length === count
        })
        return rows.sort((a, b) => a.y - b.y)
    }

    function test_paged_list_shows_the_visible_slots_and_hands_on_collection_keys() {
        const win = make_window()
        win.visible = true
        waitForRendering(win.contentItem)
        win.current_view = ViewKey.Folders
        win.catalog_filter_kind = FilterKind.Directory
        win.list_row_count = 4
        win.song_list_active = false
        // The page's slots 2 and 3, not folded away: a folder and a playlist,
        // each with the key it is opened with.
        win.song_rows = song_rows([
            { slot: 2, kind: RowKind.Directory, value: "/fuente", open_key: "rock/live" },
            { slot: 3, kind: RowKind.Playlist, value: "Viaje", label: "Viaje", open_key: "7" }
        ])
        const rows = list_rows(win, 2)
        compare([rows[0].slot, rows[1].slot], [2, 3])
        spy.clear()
        spy.target = win
        spy.signalName = "open_collection"
        // A folder row opens at a click, as in the folder views.
        mouseClick(rows[0], rows[0].width / 3, rows[0].height / 2)
        compare(spy.count, 1)
        compare([spy.signalArguments[0][0], spy.signalArguments[0][1], spy.signalArguments[0][2]],
                [FilterKind.Directory, "/fuente", "rock/live"])
    }

    function test_row_click_selects_the_current_row_of_the_window() {
        const win = make_window()
        win.visible = true
        waitForRendering(win.contentItem)
        win.current_view = ViewKey.Songs
        win.list_row_count = 2
        win.song_list_active = true
        win.song_rows = song_rows([
            { slot: 0, kind: RowKind.Track, title: "Uno", position: 40, song_key: 11 },
            { slot: 1, kind: RowKind.Track, title: "Dos", position: 41, song_key: 12 }
        ])
        const rows = list_rows(win, 2)
        mouseClick(rows[1], rows[1].width / 3, rows[1].height / 2)
        compare(win.current_row, 41)
        compare(win.list_keyboard_active, true)
        compare([rows[0].selected, rows[1].selected], [false, true])
        compare(rows[1].color, Theme.selected_song_fill)
        // The arrow keys move the same highlight.
        win.current_row = 40
        compare([rows[0].selected, rows[1].selected], [true, false])
        // A right click opens the song's menu, which names the song.
        mouseClick(rows[1], rows[1].width / 3, rows[1].height / 2, Qt.RightButton)
        const host = findChild(child(win, "content_loader").item, "content_host")
        compare(host.context_menu_key, 12)
        const menu = findChild(host, "list_page").song_menu
        verify(menu !== null)
        tryCompare(menu, "visible", true)
        compare(menu.song_key, 12)
        compare(menu.height, host.context_menu_height)
        menu.close()
        // With a playlist selected, the entry that adds to it names it.
        win.open_playlist_id = 5
        win.open_playlist_name = "Fiesta"
        compare(host.shown_playlist_name, "Fiesta")
        mouseClick(rows[1], rows[1].width / 3, rows[1].height / 2, Qt.RightButton)
        const second = findChild(host, "list_page").song_menu
        tryCompare(second, "visible", true)
        compare(findChild(findChild(second, "playlist_entry"), "detail").text, "Fiesta")
        second.close()
    }

    function test_support_screen_reports_a_failed_opening() {
        const win = make_window()
        win.current_view = ViewKey.Support
        const dialog = child(win, "support_loader").item
        compare(dialog.support_available, false)
        dialog.activate_donation()
        compare(dialog.open_failed, false)
        win.support_available = true
        dialog.activate_donation()
        compare(dialog.open_failed, true)
    }

    function test_drop_ready_without_a_handler_is_false() {
        const win = make_window()
        compare(win.drop_ready(["/music/a.mp3"]), false)
        compare(win.folder_selection_state("/music", "rock", 0), 0)
        compare(win.save_collection_as_playlist("Mix"), false)
        compare(win.save_playlist_details("Mix", 2, ""), false)
        compare(win.open_url("http://example.org"), false)
    }
}
