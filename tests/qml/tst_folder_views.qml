import QtQuick
import QtTest
import Melvo

TestCase {
    id: test
    name: "FolderViews"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: row_component
        FolderTreeRow {
            width: 600
        }
    }

    Component {
        id: browser_component
        FolderBrowser {
            width: 600
            height: 600
        }
    }

    // Answers the check-box questions from a table of "source|path" keys.
    Component {
        id: answers_component
        QtObject {
            property var states: ({})
            function folder_selection_state(source: string, path: string, revision: int): int {
                return states[source + "|" + path] || 0
            }
        }
    }

    Component {
        id: checkbox_component
        SelectionCheckbox {}
    }

    // The content host in the folder view, with two sources.
    Component {
        id: host_component
        MainContentHost {
            content_view: ViewKey.Folders
            folder_list: ["/musica/rock", "/musica/jazz"]
            catalog_folder_tree: false
            handlers: MainWindowHandlers {}
        }
    }

    Component {
        id: page_component
        LibraryResultsPage {
            width: 1000
            height: 600
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy_2 }
    SignalSpy { id: spy_3 }
    SignalSpy { id: spy_4 }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        Theme.classic_look = false
        Theme.custom_palette = false
        for (const s of [spy, spy_2, spy_3, spy_4]) {
            s.clear()
            s.target = null
            s.signalName = ""
        }
    }

    // Visual items are returned laid out (layouts place their children
    // when the window polishes).
    function make(component, props) {
        const item = createTemporaryObject(component, test, props || {})
        verify(item !== null)
        if (item.width !== undefined)
            waitForRendering(item)
        return item
    }

    function settle(item) {
        waitForRendering(item)
    }

    function listen(s, target, signal_name) {
        s.clear()
        s.target = target
        s.signalName = signal_name
    }

    // Repeater delegates are not found by findChild: walk the visual tree.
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

    // The folder rows on show (list view keeps the tree's rows, hidden).
    function tree_rows(root) {
        return items_where(root, item => item.show_expander !== undefined && item.folder_name !== undefined
                                         && item.visible)
    }

    function entries(root) {
        return items_where(root, item => item.entry_height !== undefined)
    }

    function centre_click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    // Folder entries as the application flattens them.
    function expanded_source() {
        return [
            { path: "", source: "/m", title: "/m", depth: 0, source_index: 0, song_count: 0, expanded: true, is_more: false },
            { path: "a", source: "/m", title: "a", depth: 1, source_index: 0, song_count: 12, expanded: true, is_more: false },
            { path: "a/b", source: "/m", title: "b", depth: 2, source_index: 0, song_count: 3, expanded: false, is_more: false },
            { path: "a", source: "/m", title: "", depth: 2, source_index: 0, song_count: 0, expanded: false, is_more: true },
            { path: "c", source: "/m", title: "c", depth: 1, source_index: 0, song_count: 1, expanded: false, is_more: false }
        ]
    }

    // --- folder tree row -----------------------------------------------------

    function test_row_indent_data() {
        return [
            { tag: "defaults", expander: false, depth: 0, top: false, indent: 42 },
            { tag: "list top level ignores depth", expander: false, depth: 5, top: true, indent: 14 },
            { tag: "nested list row ignores depth", expander: false, depth: 5, top: false, indent: 42 },
            { tag: "tree depth 0", expander: true, depth: 0, top: true, indent: 14 },
            { tag: "tree depth 1", expander: true, depth: 1, top: false, indent: 38 },
            { tag: "tree depth 8", expander: true, depth: 8, top: false, indent: 206 },
            { tag: "tree depth 12 stops at 8", expander: true, depth: 12, top: false, indent: 206 }
        ]
    }

    function test_row_indent(data) {
        const row = make(row_component, { show_expander: data.expander, depth: data.depth, top_level: data.top })
        compare(findChild(row, "cells").x, data.indent)
    }

    function test_row_defaults() {
        const row = make(row_component)
        compare(row.height, 57)
        compare(row.color, Theme.surface_16)
        compare(findChild(row, "chevron_icon").name, "chevron-right")
        compare(findChild(row, "expander").item, null)
        compare(findChild(row, "checkbox_slot").item, null)
        compare(findChild(row, "remove_button").item, null)
        verify(!findChild(row, "detail").visible)
        row.top_level = true
        compare(row.color, Theme.surface_7)
        row.expanded = true
        compare(findChild(row, "chevron_icon").name, "chevron-down")
    }

    // The row's colours in the four looks, as the folder row's own table
    // gives them: an ordinary row on the surface colour, a top-level row on
    // the control colour, either on the hover fill under the pointer; the
    // name in the primary text colour, the folder and remove icons in the
    // muted colour, the check-box slot lit with the hover fill; the "Ver más
    // subcarpetas" label in the control text colour.
    function test_row_colours_follow_the_look_data() {
        return [
            { tag: "modern light", classic: false, dark: false, surface: "#FBFDFF", control: "#F0F4FA",
              hover: "#E5EDF8", name: "#253A58", muted: "#607895", button_text: "#536785" },
            { tag: "modern dark", classic: false, dark: true, surface: "#101E31", control: "#1A2A3E",
              hover: "#253A56", name: "#EDF5FF", muted: "#B7C9DF", button_text: "#DCE8F9" },
            { tag: "classic light", classic: true, dark: false, surface: "#F8FBFF", control: "#EFF5F8",
              hover: "#E7F3F7", name: "#291F3A", muted: "#514764", button_text: "#3D3650" },
            { tag: "classic dark", classic: true, dark: true, surface: "#231E35", control: "#26213A",
              hover: "#372A4B", name: "#F8F2FF", muted: "#DBCCE9", button_text: "#EFE5FA" }
        ]
    }

    function test_row_colours_follow_the_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const row = make(row_component, { removable: true, show_checkbox: true, folder_name: "Rock" })
        verify(Qt.colorEqual(row.color, data.surface), "surface " + row.color)
        verify(Qt.colorEqual(findChild(row, "name").color, data.name), "name")
        verify(Qt.colorEqual(findChild(row, "folder_icon").color, data.muted), "folder icon")
        verify(Qt.colorEqual(findChild(findChild(row, "remove_button").item, "remove_icon").color, data.muted),
               "remove icon")
        row.top_level = true
        verify(Qt.colorEqual(row.color, data.control), "top level " + row.color)
        mouseMove(findChild(row, "name"), 5, 5)
        tryVerify(() => Qt.colorEqual(row.color, data.hover), 2000, "hovered row " + row.color)
        const slot = findChild(row, "checkbox_slot").item
        mouseMove(slot, slot.width / 2, slot.height / 2)
        tryVerify(() => Qt.colorEqual(slot.color, data.hover), 2000, "hovered check box " + slot.color)
        mouseMove(test, 990, 690)
        const browser = make(browser_component, { folder_sources: ["/m"], folder_entries: expanded_source(),
                                                  folder_tree_view: true })
        const more = findChild(entries(browser)[3], "more_button").item
        const label = items_where(more, item => item.text === "Ver más subcarpetas")[0]
        verify(Qt.colorEqual(label.color, data.button_text), "more label " + label.color)
    }

    function test_row_parts_raise_only_their_callback_data() {
        return [
            { tag: "check box", part: "checkbox_slot", raised: "toggle_selection" },
            { tag: "expander", part: "expander_body", raised: "toggle_expanded" },
            { tag: "remove button", part: "remove_body", raised: "remove_clicked" },
            { tag: "name", part: "name", raised: "clicked" },
            { tag: "detail", part: "detail", raised: "clicked" }
        ]
    }

    function test_row_parts_raise_only_their_callback(data) {
        const row = make(row_component, { show_checkbox: true, show_expander: true, removable: true,
                                          folder_name: "Música", detail: "4 canciones" })
        const names = ["toggle_selection", "toggle_expanded", "remove_clicked", "clicked"]
        const spies = [spy, spy_2, spy_3, spy_4]
        for (let i = 0; i < names.length; ++i)
            listen(spies[i], row, names[i])
        centre_click(findChild(row, data.part))
        for (let i = 0; i < names.length; ++i)
            compare(spies[i].count, names[i] === data.raised ? 1 : 0, names[i])
    }

    function test_row_button_labels() {
        const row = make(row_component, { show_expander: true, removable: true, folder_name: "Música" })
        const expander = findChild(row, "expander_body")
        compare(expander.Accessible.name, "Mostrar subcarpetas")
        row.expanded = true
        compare(expander.Accessible.name, "Plegar subcarpetas")
        compare(findChild(row, "expander_icon").name, "chevron-down")
        compare(findChild(row, "remove_body").Accessible.name, "Quitar carpeta Música")
        row.folder_name = ""
        compare(findChild(row, "remove_body").Accessible.name, "Quitar carpeta ")
        row.folder_name = "Música"
        test_language.set_english(true)
        try {
            compare(expander.Accessible.name, "Collapse subfolders")
            row.expanded = false
            compare(expander.Accessible.name, "Show subfolders")
            compare(findChild(row, "remove_body").Accessible.name, "Remove folder Música")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_row_scales_and_centres_its_buttons() {
        const row = make(row_component, { show_checkbox: true, show_expander: true, removable: true })
        compare(findChild(row, "expander_body").y, 15.5)
        compare(findChild(row, "remove_body").y, 17.5)
        Theme.interface_scale_percent = 200
        compare(row.height, 85.5)
        compare(findChild(row, "checkbox_slot").width, 39)
        compare(findChild(row, "expander_body").width, 39)
    }

    function test_long_name_gives_way_to_the_detail() {
        const row = make(row_component, { removable: true, detail: "1234 canciones",
                                          folder_name: "Una carpeta con un nombre muy largo ".repeat(6) })
        const name = findChild(row, "name")
        const detail = findChild(row, "detail")
        verify(name.truncated)
        compare(detail.width, detail.implicitWidth)
        // The name's cell ends one spacing before the detail.
        fuzzyCompare(name.x + name.width + 10, detail.x, 0.01)
        row.detail = ""
        verify(!detail.visible)
        verify(name.width > 0)
    }

    // --- selection check box -------------------------------------------------

    function test_checkbox_look_follows_the_theme_data() {
        return [
            { tag: "light, empty", dark: false, classic: false, custom: false, state: 0, glyph: false, mark: false },
            { tag: "light, selected", dark: false, classic: false, custom: false, state: 2, glyph: false, mark: false },
            { tag: "dark, partly", dark: true, classic: false, custom: false, state: 1, glyph: true, mark: true },
            { tag: "dark, empty", dark: true, classic: false, custom: false, state: 0, glyph: true, mark: false },
            { tag: "classic, selected", dark: false, classic: true, custom: false, state: 2, glyph: true, mark: true },
            { tag: "light with a palette", dark: false, classic: false, custom: true, state: 2, glyph: true, mark: true }
        ]
    }

    function test_checkbox_look_follows_the_theme(data) {
        Theme.dark_mode = data.dark
        Theme.classic_look = data.classic
        Theme.custom_palette = data.custom
        const box = make(checkbox_component, { state_value: data.state })
        compare(findChild(box, "fixed_image").item !== null, !data.glyph)
        const glyph = findChild(box, "glyph").item
        compare(glyph !== null, data.glyph)
        if (glyph) {
            compare(findChild(glyph, "glyph_mark").item !== null, data.mark)
            compare(glyph.color, data.state !== 0 ? Theme.accent : Theme.surface_7)
        }
    }

    // --- folder browser ------------------------------------------------------

    function test_no_folders_shows_only_the_hint_in_both_modes() {
        for (const tree of [false, true]) {
            const browser = make(browser_component, { folder_sources: [], folder_tree_view: tree })
            const hint = findChild(browser, "empty_text").item
            verify(hint !== null)
            compare(hint.text, "Agrega una carpeta para explorar tu música.")
            compare(tree_rows(browser).length, 0)
        }
        const unset = make(browser_component, { folder_sources: undefined })
        verify(findChild(unset, "empty_text").item !== null)
        test_language.set_english(true)
        try {
            compare(findChild(unset, "empty_text").item.text, "Add a folder to browse your music.")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_list_view_rows_and_their_actions() {
        const browser = make(browser_component, {
            folder_sources: ["/musica/rock", "/musica/jazz"],
            selection_source: make(answers_component, { states: { "/musica/jazz|": 2 } })
        })
        compare(findChild(browser, "empty_text").item, null)
        const rows = tree_rows(browser)
        compare(rows.length, 2)
        compare(rows[1].y - rows[0].y, 57 + 9)
        const second = rows[1]
        compare(second.folder_name, "/musica/jazz")
        verify(second.top_level && second.removable && second.show_checkbox && !second.show_expander)
        compare(second.selection_state, 2)
        compare(rows[0].selection_state, 0)
        compare(second.detail, "")

        listen(spy, browser, "open_section")
        centre_click(findChild(second, "name"))
        compare(spy.count, 1)
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [FilterKind.Source, "/musica/jazz", ""])
        listen(spy, browser, "remove_source")
        centre_click(findChild(second, "remove_body"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [1])
        listen(spy, browser, "toggle_folder_selection")
        centre_click(findChild(second, "checkbox_slot"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), ["/musica/jazz", ""])
    }

    function test_tree_view_entries() {
        const browser = make(browser_component, { folder_sources: ["/m"], folder_entries: expanded_source(),
                                                  folder_tree_view: true })
        const shown = entries(browser)
        compare(shown.map(e => e.height), [57, 57, 57, 36, 57])
        // The source folder: no count, a remove button.
        const rows = tree_rows(browser)
        compare(rows.length, 4)
        compare(rows[0].detail, "")
        verify(rows[0].removable)
        compare(rows[1].detail, "12 canciones")
        verify(!rows[1].removable)
        compare(findChild(rows[1], "cells").x, 38)
        // The more button: the indent of its depth, 2 px below the top.
        const more = findChild(shown[3], "more_button").item
        compare(more.x, 62)
        compare(more.y, 2)
        compare(more.height, 32)
        compare(findChild(shown[3], "folder_row").item, null)
    }

    function test_tree_view_actions_data() {
        return [
            { tag: "open the source", entry: 0, part: "name", signal_name: "open_section", args: [FilterKind.Source, "/m", ""] },
            { tag: "open a folder two deep", entry: 2, part: "name", signal_name: "open_section",
              args: [FilterKind.Directory, "/m", "a/b"] },
            { tag: "chevron", entry: 1, part: "expander_body", signal_name: "toggle_folder", args: ["/m", "a", false] },
            { tag: "more", entry: 3, part: "more_button", signal_name: "toggle_folder", args: ["/m", "a", true] },
            { tag: "check box", entry: 2, part: "checkbox_slot", signal_name: "toggle_folder_selection",
              args: ["/m", "a/b"] },
            { tag: "remove the source", entry: 0, part: "remove_body", signal_name: "remove_source", args: [0] }
        ]
    }

    function test_tree_view_actions(data) {
        const browser = make(browser_component, { folder_sources: ["/m"], folder_entries: expanded_source(),
                                                  folder_tree_view: true })
        listen(spy, browser, data.signal_name)
        const part = findChild(entries(browser)[data.entry], data.part)
        centre_click(part.item !== undefined && part.item !== null ? part.item : part)
        compare(spy.count, 1)
        compare(Array.prototype.slice.call(spy.signalArguments[0]), data.args)
    }

    function test_switching_modes() {
        const browser = make(browser_component, { folder_sources: ["/m", "/n"], folder_entries: expanded_source() })
        // List view: the entries stay as empty cells, each with its gap.
        compare(tree_rows(browser).length, 2)
        verify(entries(browser).every(e => e.height === 0 && !findChild(e, "entry_content").visible))
        compare(findChild(browser, "browser_column").implicitHeight, 5 * 9 + 57 + 9 + 57)
        browser.folder_tree_view = true
        settle(browser)
        compare(tree_rows(browser).filter(r => !r.show_expander).length, 0)
        compare(tree_rows(browser).length, 4)
        browser.folder_tree_view = false
        settle(browser)
        compare(tree_rows(browser).filter(r => !r.show_expander).length, 2)
    }

    function test_revision_asks_every_check_box_again() {
        const answers = make(answers_component)
        const browser = make(browser_component, {
            folder_sources: ["/m"], folder_entries: expanded_source(), folder_tree_view: true,
            selection_source: answers
        })
        const rows = tree_rows(browser)
        compare(rows[2].selection_state, 0)
        // The answers change behind the browser's back: only the revision tells.
        answers.states["/m|a/b"] = 2
        compare(rows[2].selection_state, 0)
        browser.folder_selection_revision = 1
        compare(rows[2].selection_state, 2)
        compare(rows[1].selection_state, 0)
    }

    function test_tree_texts_in_english() {
        const browser = make(browser_component, { folder_sources: ["/m"], folder_entries: expanded_source(),
                                                  folder_tree_view: true })
        test_language.set_english(true)
        try {
            compare(tree_rows(browser)[1].detail, "12 songs")
            const more = findChild(entries(browser)[3], "more_button").item
            compare(more.Accessible.name, "See more subfolders")
        } finally {
            test_language.set_english(false)
        }
    }

    // --- folder pages in the content host -----------------------------------

    function test_folder_pages_follow_the_open_folder() {
        const host = make(host_component)
        const page = make(page_component, { host: host })
        const browser = findChild(page, "folder_browser_page").item
        verify(browser !== null)
        verify(!page.list_page.visible)
        compare(findChild(page, "folder_tree_page").item, null)
        // The check boxes ask the host's handlers.
        compare(browser.selection_source, host.handlers)
        host.folder_selection_revision = 3
        compare(browser.folder_selection_revision, 3)

        host.filter_category = FilterKind.Directory
        host.filter_title = "/musica/rock"
        host.filter_value = "blues/delta"
        // The open folder holds songs: its list shows (an empty one gives
        // way to its empty state).
        host.row_count = 1
        settle(page)
        compare(findChild(page, "folder_browser_page").item, null)
        verify(page.list_page.visible)
        const tree = findChild(page, "folder_tree_page").item
        verify(tree !== null)
        compare(tree.tree_root_folder, "blues/delta")
        compare(findChild(tree, "name").text, "blues/delta")
        // Subfolders shown, the header indented as a top-level folder.
        verify(tree.subfolders_expanded && tree.compact_indent)
        compare(findChild(tree, "chevron_icon").name, "chevron-down")
        compare(tree.Accessible.description, "Plegar subcarpetas")
        compare(findChild(tree, "cells").x, 14)
        host.filter_category = FilterKind.Source
        compare(findChild(page, "folder_tree_page").item, tree)
        compare(tree.tree_root_folder, "/musica/rock")
        compare(findChild(tree, "name").text, "/musica/rock")
        listen(spy, tree, "header_clicked")
        listen(spy_2, host, "close_collection")
        centre_click(tree)
        compare(spy.count, 1)
        compare(spy_2.count, 1)
    }

    function test_folder_browser_page_forwards_to_the_host() {
        const host = make(host_component)
        const page = make(page_component, { host: host })
        const browser = findChild(page, "folder_browser_page").item
        const rows = tree_rows(browser)
        listen(spy, host, "open_collection")
        centre_click(findChild(rows[0], "name"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [FilterKind.Source, "/musica/rock", ""])
        listen(spy, host, "remove_music_folder")
        centre_click(findChild(rows[1], "remove_body"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), [1])
        listen(spy, host, "count_folder_selection")
        centre_click(findChild(rows[1], "checkbox_slot"))
        compare(Array.prototype.slice.call(spy.signalArguments[0]), ["/musica/jazz", ""])

        host.folder_tree_rows = expanded_source()
        host.catalog_folder_tree = true
        settle(browser)
        compare(tree_rows(browser)[1].detail, "12 canciones")
        listen(spy, host, "load_folder_children")
        centre_click(findChild(entries(browser)[3], "more_button").item)
        compare(Array.prototype.slice.call(spy.signalArguments[0]), ["/m", "a", true])
    }

    function test_folder_browser_width_data() {
        return [
            { tag: "wide", scale: 100, width: 1000, expected: 928 },
            { tag: "narrow keeps 50 px", scale: 100, width: 110, expected: 50 },
            { tag: "50 px does not scale", scale: 150, width: 150, expected: 50 }
        ]
    }

    function test_folder_browser_width(data) {
        Theme.interface_scale_percent = data.scale
        const page = make(page_component, { host: make(host_component), width: data.width })
        const loader = findChild(page, "folder_browser_page")
        compare(loader.width, data.expected)
        compare(loader.x, 36 * data.scale / 100)
    }
}
