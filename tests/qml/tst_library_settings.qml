import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

// The Library settings page with its folder rows and their menu, its
// buttons and the catalog options panel.
TestCase {
    id: test_case
    name: "LibrarySettings"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: library_component
        LibrarySettingsPage {}
    }

    Component {
        id: panel_component
        CatalogOptionsPanel {}
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1000
        height: 1100
        visible: true
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy_2 }

    function listen(a_spy, target, signal_name) {
        a_spy.target = null
        a_spy.signalName = signal_name
        a_spy.target = target
        a_spy.clear()
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // Repeater delegates are not found by findChild: walk the items.
    function find_item(root, object_name) {
        if (!root)
            return null
        if (root.objectName === object_name)
            return root
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = find_item(kids[i], object_name)
            if (found)
                return found
        }
        return null
    }

    function item(root, object_name) {
        const found = find_item(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // The texts shown below `root`, in tree order.
    function texts_of(root) {
        let found = []
        for (let i = 0; i < root.children.length; ++i) {
            const kid = root.children[i]
            if (kid.visible === false)
                continue
            if (kid instanceof Text && kid.text !== "")
                found.push(kid.text)
            found = found.concat(texts_of(kid))
        }
        return found
    }

    // A page on a host whose window holds `values`.
    function make_page(values, width) {
        const window_state = windows.make(values || {})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        const page = createTemporaryObject(library_component, stage.contentItem,
                                           { settings: host, window_state: window_state, width: width || 650 })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    function click_switch(row) {
        const track = child(row, "switch_track")
        mouseClick(track, track.width / 2, track.height / 2)
    }

    function open_options(made) {
        mouseClick(item(made.page, "catalog_options_button"))
        return item(made.page, "catalog_options_panel")
    }

    // ---- folders ----

    function test_folders_rows_and_empty_state() {
        const made = make_page({ music_folders: [] })
        const empty = item(made.page, "no_folders_text")
        const add = item(made.page, "add_folder_button")
        // Heading, empty text, divider, then directly the buttons row.
        compare(add.parent.y, empty.y + empty.height + 10 + 1 + 10)

        made.window_state.music_folders = ["/música/a", "/música/b", "/música/<b>c</b>"]
        compare(find_item(made.page, "no_folders_text"), null, "the empty text goes with the first folder")
        compare(child(item(made.page, "folder_row_0"), "folder_subtitle").text, "Carpeta principal")
        compare(child(item(made.page, "folder_row_1"), "folder_subtitle").text, "Carpeta adicional")
        const last = item(made.page, "folder_row_2")
        compare(child(last, "folder_title").textFormat, Text.PlainText, "a path is never read as markup")
        compare(last.height, 54)

        // The row that comes first after a removal is the main folder.
        made.window_state.music_folders = ["/música/b"]
        compare(child(item(made.page, "folder_row_0"), "folder_subtitle").text, "Carpeta principal")
    }

    function test_folder_menu_removes_its_folder_after_closing() {
        const made = make_page({ music_folders: ["/música/a", "/música/b", "/música/c"] })
        tryVerify(() => item(made.page, "folder_row_1").y > 0)
        const row = item(made.page, "folder_row_1")
        const button = child(row, "folder_options_button")
        verify(!button.activeFocusOnTab, "Tab never stops on the options button")
        compare(button.Accessible.name, "Opciones de /música/b")

        mouseClick(button)
        const menu = row.menu_item
        verify(menu !== null)
        tryCompare(menu, "opened", true)
        compare([menu.x, menu.y, menu.width, menu.height], [row.width - 168, 54, 160, 40])

        // The menu is closed before the row's request goes out.
        let open_when_asked = null
        made.host.remove_music_folder.connect((index) => { open_when_asked = row.menu_item !== null })
        listen(spy, made.host, "remove_music_folder")
        mouseClick(child(menu, "remove_folder_entry"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1, "the row's index in the list")
        compare(open_when_asked, false)
        tryCompare(menu, "visible", false)
    }

    function test_folder_menu_opens_once_and_again_after_an_outside_click() {
        const made = make_page({ music_folders: ["/música/a"] })
        const row = item(made.page, "folder_row_0")
        const button = child(row, "folder_options_button")
        mouseClick(button)
        const first = row.menu_item
        tryCompare(first, "opened", true)
        // A second press closes the open menu and shows a new one.
        mouseClick(button)
        tryVerify(() => row.menu_item !== null && row.menu_item !== first && row.menu_item.opened)
        tryVerify(() => first === null || !first.visible)
        // A click elsewhere dismisses it; the button opens a fresh one at the same place.
        mouseClick(made.page, 5, 5)
        tryCompare(row, "menu_item", null)
        mouseClick(button)
        tryCompare(row.menu_item, "opened", true)
        compare([row.menu_item.x, row.menu_item.y], [row.width - 168, 54])
        // The accessible default action also opens it.
        button.Accessible.pressAction()
        tryCompare(row.menu_item, "opened", true)
    }

    function test_folder_row_tooltip_and_label_texts_data() {
        return [
            { tag: "path", folder: "/música", english: false, label: "Opciones de /música" },
            { tag: "empty path keeps the prefix", folder: "", english: false, label: "Opciones de " },
            { tag: "english", folder: "/music", english: true, label: "Options for /music",
              subtitle: "Main folder" },
        ]
    }

    function test_folder_row_tooltip_and_label_texts(data) {
        test_language.set_english(data.english)
        const made = make_page({ music_folders: [data.folder] })
        const row = item(made.page, "folder_row_0")
        compare(child(row, "folder_options_button").Accessible.name, data.label)
        compare(child(row, "folder_title").text, data.folder)
        if (data.subtitle)
            compare(child(row, "folder_subtitle").text, data.subtitle)
    }

    // ---- buttons and scanning ----

    function test_scanning_switches_and_buttons_data() {
        return [
            { tag: "watch", row: "watch_row", action: SettingsAction.WatchLibrary },
            { tag: "scan at start", row: "scan_at_start_row", action: SettingsAction.ScanAtStart },
            { tag: "subfolders", row: "subfolders_row", action: SettingsAction.ScanSubfolders },
            { tag: "add folder", button: "add_folder_button", action: SettingsAction.AddFolder },
            { tag: "rescan", button: "rescan_button", action: SettingsAction.Rescan },
        ]
    }

    function test_scanning_switches_and_buttons(data) {
        const made = make_page({ watch_library: true })
        listen(spy, made.host, "settings_action")
        if (data.row)
            click_switch(item(made.page, data.row))
        else
            mouseClick(item(made.page, data.button))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.action)
        // The page only asks: the switch shows what the window holds.
        compare(item(made.page, "watch_row").checked, true)
    }

    function test_folder_buttons_are_as_wide_as_their_content() {
        const made = make_page({})
        const add = item(made.page, "add_folder_button")
        const rescan = item(made.page, "rescan_button")
        const add_label = child(add, "button_label")
        compare(add.width, 14 + 13 + 6 + add_label.implicitWidth + 14)
        compare(rescan.width, 14 + child(rescan, "button_label").implicitWidth + 14)
        compare(rescan.x, add.width + 10)
        compare([add.y, add.height, add.parent.height], [3, 36, 42])
        const plus = item(add, "add_folder_plus")
        compare([plus.width, plus.height], [13, 36])
        verify(!add.activeFocusOnTab && !rescan.activeFocusOnTab)
    }

    function test_lengths_follow_the_clamped_interface_size_data() {
        return [
            { tag: "50 counts as 80", scale: 50, button: 28.8, plus: [10.4, 28.8], row: 43.2 },
            { tag: "200 counts as 150", scale: 200, button: 54, plus: [19.5, 54], row: 81 },
        ]
    }

    function test_lengths_follow_the_clamped_interface_size(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page({ music_folders: ["/m"] })
        const add = item(made.page, "add_folder_button")
        compare(add.height, data.button)
        const plus = item(add, "add_folder_plus")
        compare([plus.width, plus.height], data.plus)
        compare(item(made.page, "folder_row_0").height, data.row)
    }

    function test_minimum_size_choices_data() {
        return [
            { tag: "none", mb: 0, choices: ["Sin mínimo", "1 MB", "5 MB"], selected: 0, pick: 1, sent: SettingsAction.ScanMinimum1 },
            { tag: "five", mb: 5, choices: ["Sin mínimo", "1 MB", "5 MB"], selected: 2, pick: 0, sent: SettingsAction.ScanMinimum0 },
            { tag: "other size, picked again", mb: 2, choices: ["Sin mínimo", "1 MB", "5 MB", "2 MB"], selected: 3,
              pick: 3, sent: "" },
            { tag: "other size, 1 MB", mb: 2, choices: ["Sin mínimo", "1 MB", "5 MB", "2 MB"], selected: 3, pick: 1,
              sent: SettingsAction.ScanMinimum1 },
        ]
    }

    function test_minimum_size_choices(data) {
        const made = make_page({ scan_minimum_mb: data.mb })
        const row = item(made.page, "minimum_size_row")
        compare(Array.from(row.options), data.choices)
        compare(row.selected_index, data.selected)
        listen(spy, made.host, "settings_action")
        child(row, "settings_combo").activated(data.pick)
        compare(spy.count, data.sent === "" ? 0 : 1)
        if (data.sent !== "")
            compare(spy.signalArguments[0][0], data.sent)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Carpetas de música", "Agregar carpeta", "Revisar biblioteca",
                                                  "Carpeta principal", "Escaneo de archivos", "Opciones del catálogo"] },
            { tag: "en", english: true, texts: ["Add folder", "Scan library", "Main folder", "File scanning",
                                                 "Catalog options"] },
        ]
    }

    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page({ music_folders: ["/m"] })
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
        compare(item(made.page, "minimum_size_row").options[0], data.english ? "No minimum" : "Sin mínimo")
    }

    // ---- catalog options ----

    function test_catalog_options_button_folds_and_unfolds_the_panel() {
        const made = make_page({ music_folders: ["/m"] })
        const button = item(made.page, "catalog_options_button")
        verify(!button.activeFocusOnTab, "Tab passes the button by")
        compare(button.height, 32)
        compare(button.width, 10 + child(button, "button_label").implicitWidth + 10)
        compare(find_item(made.page, "catalog_options_panel"), null, "folded when the page is made")
        listen(spy, made.host, "settings_action")
        const before = made.page.implicitHeight

        mouseClick(button)
        const panel = item(made.page, "catalog_options_panel")
        compare(button.text, "Ocultar opciones del catálogo")
        compare(child(button, "button_tooltip").text, "Ocultar opciones del catálogo", "the tooltip follows the label")
        tryCompare(panel, "y", button.y + button.height + 10)
        tryCompare(made.page, "implicitHeight", before + 10 + panel.height)

        mouseClick(button)
        compare(find_item(made.page, "catalog_options_panel"), null)
        compare(button.text, "Opciones del catálogo")
        compare(spy.count, 0, "the button only folds and unfolds")
        test_language.set_english(true)
        compare(button.text, "Catalog options")
    }

    function test_format_and_sort_step_through_their_cycles() {
        const made = make_page({ catalog_display: "title-artist", catalog_sort: "title-asc" })
        const panel = open_options(made)
        const format = child(panel, "catalog_format_button")
        const sort = child(panel, "catalog_sort_button")
        listen(spy, made.host, "set_catalog_options")

        const formats = [format.text]
        for (let i = 0; i < 3; ++i) {
            mouseClick(format)
            formats.push(format.text)
        }
        compare(formats, ["Título y artista", "Nombre de archivo", "Detalles completos", "Título y artista"])
        const sorts = [sort.text]
        for (let i = 0; i < 8; ++i) {
            mouseClick(sort)
            sorts.push(sort.text)
        }
        compare(sorts, ["Título · A–Z", "Artista · A–Z", "Álbum · A–Z", "Duración · menor primero", "Título · Z–A",
                        "Artista · Z–A", "Álbum · Z–A", "Duración · mayor primero", "Título · A–Z"])

        // One report per click with both values as they stand, display first.
        compare(spy.count, 11)
        compare(Array.from(spy.signalArguments[0]), ["filename", "title-asc"])
        compare(Array.from(spy.signalArguments[2]), ["title-artist", "title-asc"])
        compare(Array.from(spy.signalArguments[3]), ["title-artist", "artist-asc"])
        compare(Array.from(spy.signalArguments[10]), ["title-artist", "title-asc"])
        // The choice is the window's at once.
        compare(made.window_state.catalog_sort, "title-asc")
        mouseClick(format)
        compare(made.window_state.catalog_display, "filename")
    }

    function test_unknown_values_show_fallbacks_and_step_to_the_first_choice_data() {
        return [
            { tag: "empty", display: "", sort: "", format_label: "Título y artista",
              sort_label: "Duración · mayor primero" },
            { tag: "unknown", display: "Title-Artist", sort: "TITLE-ASC", format_label: "Título y artista",
              sort_label: "Duración · mayor primero" },
        ]
    }

    function test_unknown_values_show_fallbacks_and_step_to_the_first_choice(data) {
        const made = make_page({ catalog_display: data.display, catalog_sort: data.sort })
        const panel = open_options(made)
        compare(child(panel, "catalog_format_button").text, data.format_label)
        compare(child(panel, "catalog_sort_button").text, data.sort_label)
        mouseClick(child(panel, "catalog_format_button"))
        compare(made.window_state.catalog_display, "title-artist")
        mouseClick(child(panel, "catalog_sort_button"))
        compare(made.window_state.catalog_sort, "title-asc")
    }

    function test_folder_view_asks_for_the_other_mode_and_restore_asks_once() {
        const made = make_page({ catalog_folder_tree: true })
        const panel = open_options(made)
        const view = child(panel, "catalog_folder_view_button")
        compare(view.text, "Explorar carpetas · Árbol")
        listen(spy, made.host, "set_catalog_folder_tree")
        mouseClick(view)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], false)
        compare(view.text, "Explorar carpetas · Árbol", "the label waits for the window's answer")
        made.window_state.catalog_folder_tree = false
        compare(view.text, "Explorar carpetas · Lista plana")
        // The accessible default action presses it as a click does.
        view.Accessible.pressAction()
        compare(spy.count, 2)
        compare(spy.signalArguments[1][0], true)

        listen(spy_2, made.host, "restore_excluded_tracks")
        mouseClick(child(panel, "catalog_restore_button"))
        compare(spy_2.count, 1)
    }

    function test_reopened_panel_shows_the_current_values() {
        const made = make_page({ catalog_display: "title-artist", catalog_sort: "title-asc" })
        open_options(made)
        mouseClick(item(made.page, "catalog_options_button"))
        made.window_state.catalog_display = "details"
        made.window_state.catalog_sort = "album-desc"
        const panel = open_options(made)
        compare(child(panel, "catalog_format_button").text, "Detalles completos")
        compare(child(panel, "catalog_sort_button").text, "Álbum · Z–A")
    }

    function test_panel_geometry() {
        const made = make_page({}, 650)
        const panel = open_options(made)
        const format = child(panel, "catalog_format_button")
        const sort = child(panel, "catalog_sort_button")
        const column = (650 - 16 - 6) / 2
        compare(format.width, column - 16)
        compare(format.parent.x, 8)
        compare(sort.parent.x, 8 + column + 6)
        compare(format.x, 8)
        compare(format.height, 32)
        const view = child(panel, "catalog_folder_view_button")
        compare(view.width, 650)
        verify(!format.activeFocusOnTab && !view.activeFocusOnTab)
    }

    function test_narrow_panel_elides_and_its_tooltips_keep_the_whole_label() {
        const panel = createTemporaryObject(panel_component, stage.contentItem,
                                            { width: 120, catalog_display: "title-artist", catalog_sort: "duration-desc" })
        const sort = child(panel, "catalog_sort_button")
        const label = child(sort, "button_label")
        verify(label.truncated, "a long label ends in an ellipsis")
        compare(child(sort, "button_tooltip").text, "Duración · mayor primero")
        // Too narrow for a column: its button shrinks to nothing.
        panel.width = 20
        compare(sort.width, 0)
    }

    function test_panel_texts_in_english() {
        test_language.set_english(true)
        const panel = createTemporaryObject(panel_component, stage.contentItem,
                                            { width: 900, catalog_display: "filename", catalog_sort: "album-asc",
                                              catalog_folder_tree: false })
        const shown = texts_of(panel)
        for (const text of ["Choose how songs are shown and sorted.", "Song labels", "Sort by", "File name",
                            "Album · A–Z", "Browse folders · Flat list", "Restore excluded songs"])
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
        // The identifiers stay as they are.
        listen(spy, panel, "catalog_view_changed")
        panel.sort_edited.connect((sort) => { panel.catalog_sort = sort })
        mouseClick(child(panel, "catalog_sort_button"))
        compare(Array.from(spy.signalArguments[0]), ["filename", "duration-asc"])
    }
}
