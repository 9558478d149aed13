import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "SettingsShell"
    when: windowShown

    readonly property var sections: ["General", "Biblioteca", "Reproducción", "Apariencia", "Temas",
                                     "Notificaciones", "Atajos", "Avanzado", "Acerca de"]

    SettingsPageWindows { id: windows }

    Component {
        id: shell_component
        SettingsShell {
            width: 1250
            height: 1000
        }
    }

    Component {
        id: screen_component
        SettingsScreen {
            width: 1100
            height: 700
            shell_width: 1000
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 1000
        visible: true
    }

    SignalSpy { id: spy }

    function make_shell(section) {
        const window_state = windows.make({})
        const shell = createTemporaryObject(shell_component, stage.contentItem,
                                            { main_window: window_state, current_section: section })
        verify(shell !== null)
        return shell
    }

    // Every item below `root` whose objectName starts with `prefix`.
    function find_all(root, prefix) {
        let found = []
        for (let i = 0; i < root.children.length; ++i) {
            const kid = root.children[i]
            if (kid.objectName && kid.objectName.startsWith(prefix))
                found.push(kid)
            found = found.concat(find_all(kid, prefix))
        }
        return found
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    function active_entries(shell) {
        return find_all(shell, "settings_nav_").filter(e => e.active === true).map(e => e.section)
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
    }

    // Each section shows its own view and nothing else, and lights its own entry.
    function test_section_shows_its_view_data() {
        return [
            { tag: "General", type: "GeneralSettingsPage", x: 34, y: 25, page: 650 },
            { tag: "Biblioteca", type: "LibrarySettingsPage", x: 34, y: 25, page: 650 },
            { tag: "Reproducción", type: "PlaybackSettingsPage", x: 34, y: 23, page: 1182 },
            { tag: "Apariencia", type: "AppearanceSettingsPage", x: 34, y: 23, page: 1182 },
            { tag: "Temas", type: "ThemeGallery", x: 34, y: 23, page: 1182 },
            { tag: "Notificaciones", type: "NotificationSettingsPage", x: 34, y: 23, page: 1182 },
            { tag: "Atajos", type: "ShortcutsSettingsPage", x: 34, y: 23, page: 1182 },
            { tag: "Avanzado", type: "AdvancedSettingsPage", x: 34, y: 23, page: 1182 },
            { tag: "Acerca de", type: "AboutSettingsPage", x: 38, y: 23, page: 1174 },
        ]
    }
    function test_section_shows_its_view(data) {
        const shell = make_shell(data.tag)
        const pages = find_all(shell, "settings_page_")
        compare(pages.length, 1)
        compare(pages[0].objectName, "settings_page_" + data.tag)
        verify(String(pages[0]).startsWith(data.type), String(pages[0]))
        compare(pages[0].width, data.page)
        compare(pages[0].settings, shell.host)
        if (data.tag !== "Avanzado")
            compare(pages[0].window_state, shell.main_window)
        compare(shell.host.page_width, data.page)
        const column = child(shell, "settings_section_column")
        compare(column.x, data.x)
        compare(column.y, data.y)
        compare(active_entries(shell), [data.tag])
    }

    // A page shows and edits its window's state, so none exists until the
    // shell has a window; it appears once one is given.
    function test_no_page_before_the_window() {
        const shell = createTemporaryObject(shell_component, stage.contentItem, { current_section: "General" })
        compare(find_all(shell, "settings_page_").length, 0)
        shell.main_window = windows.make({})
        const pages = find_all(shell, "settings_page_")
        compare(pages.length, 1)
        compare(pages[0].window_state, shell.main_window)
    }

    // Names compare exactly: anything else shows no view and lights no entry.
    function test_unknown_section_shows_nothing_data() {
        return [{ tag: "lower case", section: "temas" }, { tag: "trailing space", section: "General " },
                { tag: "empty", section: "" }, { tag: "English name", section: "Themes" }]
    }
    function test_unknown_section_shows_nothing(data) {
        const shell = make_shell(data.section)
        compare(find_all(shell, "settings_page_").length, 0)
        compare(active_entries(shell), [])
        compare(child(shell, "settings_section_frame").height, 675)
    }

    function test_switching_section_replaces_the_view() {
        const shell = make_shell("Temas")
        const themes = find_all(shell, "settings_page_")[0]
        shell.current_section = "Atajos"
        const pages = find_all(shell, "settings_page_")
        compare(pages.length, 1)
        compare(pages[0].objectName, "settings_page_Atajos")
        tryVerify(() => !themes || themes.parent === null || find_all(shell, "settings_page_Temas").length === 0)
        compare(active_entries(shell), ["Atajos"])
        // Coming back makes a fresh view.
        shell.current_section = "Temas"
        verify(find_all(shell, "settings_page_")[0] !== themes)
    }

    // The strip lists the nine sections in order, each with its icon; a click
    // asks for the section by its Spanish name in either language, also when
    // it is already shown, and changes nothing by itself.
    function test_navigation_entries_data() {
        return [{ tag: "es", english: false, shown: "Biblioteca" }, { tag: "en", english: true, shown: "Library" }]
    }
    function test_navigation_entries(data) {
        test_language.set_english(data.english)
        const shell = make_shell("Biblioteca")
        const icons = ["settings-adjust", "library", "play", "appearance", "grid", "bell", "keyboard", "sliders", "info"]
        for (let i = 0; i < sections.length; ++i) {
            const entry = child(shell, "settings_nav_" + sections[i])
            compare(entry.icon, icons[i])
        }
        const library = child(shell, "settings_nav_Biblioteca")
        compare(library.name, data.shown)
        waitForRendering(shell)
        spy.clear()
        spy.target = shell
        spy.signalName = "section_selected"
        mouseClick(library)
        mouseClick(child(shell, "settings_nav_General"))
        compare(spy.count, 2)
        compare(spy.signalArguments[0][0], "Biblioteca")
        compare(spy.signalArguments[1][0], "General")
        compare(shell.current_section, "Biblioteca")
    }

    // A query shows the results with their heading and folds the frame away,
    // keeping the section's view; clearing the query brings the frame back.
    function test_search_data() {
        return [{ tag: "es", english: false, none: "No hay ajustes que coincidan", some: "Resultados de ajustes", row: "Temas" },
                { tag: "en", english: true, none: "No matching settings", some: "Settings results", row: "Themes" }]
    }
    function test_search(data) {
        test_language.set_english(data.english)
        const shell = make_shell("General")
        const page = find_all(shell, "settings_page_")[0]
        compare(findChild(shell, "settings_search_results"), null)
        shell.search_results = []
        shell.search_text = "zzz"
        const block = child(shell, "settings_search_results")
        compare(child(block, "heading").text, data.none)
        compare(find_all(block, "settings_search_result_").length, 0)
        compare(child(shell, "settings_section_frame").height, 0)
        compare(child(shell, "settings_section_frame").visible, false)
        compare(find_all(shell, "settings_page_")[0], page)

        // Hits arriving for the same query change the heading in place.
        shell.search_results = ["Temas", "Apariencia"]
        compare(child(shell, "settings_search_results"), block)
        compare(child(block, "heading").text, data.some)
        const first = child(block, "settings_search_result_0")
        waitForItemPolished(block)
        compare(child(first, "label").text, data.row)
        compare(first.height, 32)
        // A screen reader hears the row as it reads, in the UI language.
        compare(child(first, "background").Accessible.name, data.row)
        compare(child(first, "label").Accessible.name, data.row)

        spy.clear()
        spy.target = shell
        spy.signalName = "section_selected"
        mouseClick(first)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "Temas")

        shell.search_text = ""
        compare(findChild(shell, "settings_search_results"), null)
        compare(child(shell, "settings_section_frame").visible, true)
        compare(find_all(shell, "settings_page_")[0], page)
    }

    // The results take the face and caption colour of the settings' other
    // buttons and the colour of their headings in each of the four looks.
    function test_search_colours_in_the_four_looks_data() {
        return [
            { tag: "modern light", classic: false, dark: false, face: "#f0f4fa", label: "#536785", heading: "#314867" },
            { tag: "modern dark", classic: false, dark: true, face: "#1a2a3e", label: "#dce8f9", heading: "#d9e7f9" },
            { tag: "classic light", classic: true, dark: false, face: "#eff5f8", label: "#3d3650", heading: "#302640" },
            { tag: "classic dark", classic: true, dark: true, face: "#26213a", label: "#efe5fa", heading: "#f8f2ff" },
        ]
    }
    function test_search_colours_in_the_four_looks(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const shell = make_shell("General")
        shell.search_results = ["Temas"]
        shell.search_text = "tem"
        const block = child(shell, "settings_search_results")
        const row = child(block, "settings_search_result_0")
        compare(String(child(row, "background").color), data.face)
        compare(String(child(row, "label").color), data.label)
        compare(String(child(block, "heading").color), data.heading)
    }

    function test_a_space_is_a_query() {
        const shell = make_shell("General")
        shell.search_text = " "
        verify(findChild(shell, "settings_search_results") !== null)
        compare(child(shell, "settings_section_frame").height, 0)
    }

    // A settings screen on a window's settings, open on a section.
    function make_screen(section) {
        const window_state = windows.make({ settings_section: section })
        const screen = createTemporaryObject(screen_component, stage.contentItem, { main_window: window_state })
        verify(screen !== null)
        return screen
    }

    // The window's notice shows at the foot of the settings view, except the
    // paused-playback message of the current UI language.
    function test_status_notice_data() {
        return [
            { tag: "es paused", english: false, text: "Reproducción en pausa", shown: false },
            { tag: "es English paused", english: false, text: "Playback paused", shown: true },
            { tag: "en paused", english: true, text: "Playback paused", shown: false },
            { tag: "en Spanish paused", english: true, text: "Reproducción en pausa", shown: true },
            { tag: "empty", english: false, text: "", shown: false },
            { tag: "saved", english: false, text: "Tema guardado", shown: true },
        ]
    }
    function test_status_notice(data) {
        test_language.set_english(data.english)
        const screen = make_screen("General")
        screen.main_window.notice_text = data.text
        const line = findChild(screen, "settings_notice_line")
        compare(line !== null, data.shown)
        if (!data.shown)
            return
        compare(line.text, data.text)
        compare(line.textFormat, Text.PlainText)
        const bar = child(screen, "settings_notice_bar")
        compare(bar.x, screen.shell.x)
        verify(bar.width <= screen.shell.width + 0.5, "the notice spans " + bar.width)
        verify(!line.truncated && line.contentWidth <= line.width + 0.5)
        const top = bar.mapToItem(screen, 0, 0).y
        const scroller = child(screen, "settings_scroller")
        verify(top >= scroller.y + scroller.height && top + bar.height <= screen.height,
               "the notice lies at " + top + ", the page's view ends at " + (scroller.y + scroller.height))
        screen.main_window.notice_text = ""
        compare(findChild(screen, "settings_notice_line"), null)
    }

    function test_heading_in_both_languages() {
        const shell = make_shell("General")
        compare(child(shell, "settings_heading").text, "Ajustes")
        test_language.set_english(true)
        compare(child(shell, "settings_heading").text, "Settings")
    }

    // Lengths follow the interface size, clamped to 80..150 %.
    function test_scale_data() {
        return [{ tag: "200", percent: 200, font: 36, strip: 84 }, { tag: "50", percent: 50, font: 19, strip: 44.8 }]
    }
    function test_scale(data) {
        Theme.interface_scale_percent = data.percent
        const shell = make_shell("General")
        fuzzyCompare(child(shell, "settings_heading").font.pixelSize, data.font, 0.01)
        fuzzyCompare(child(shell, "settings_nav_strip").height, data.strip, 0.01)
        compare(child(shell, "settings_nav_strip").border.width, 1)
    }

    function test_narrow_shell_gives_pages_no_width() {
        const shell = make_shell("Temas")
        shell.width = 60
        compare(shell.page_width, 0)
    }

    // Nine entries wider than the strip scroll sideways with a bar; a wide
    // strip centres them without one.
    function test_strip_scrolls_only_when_needed() {
        const shell = make_shell("General")
        const scroll = child(shell, "settings_nav_scroll")
        const bar = child(shell, "settings_nav_scroll_bar")
        verify(scroll.contentWidth === scroll.width)
        compare(bar.policy, ScrollBar.AlwaysOff)
        shell.width = 500
        verify(scroll.contentWidth > scroll.width)
        compare(bar.policy, ScrollBar.AlwaysOn)
    }

    // The section on show is scrolled into the narrow strip's view, however
    // it was chosen.
    function test_strip_reveals_the_section_on_show() {
        const shell = make_shell("General")
        shell.width = 500
        const scroll = child(shell, "settings_nav_scroll")
        shell.current_section = "Acerca de"
        const about = child(shell, "settings_nav_Acerca de")
        tryVerify(() => {
            const left = about.mapToItem(scroll, 0, 0).x
            return left >= 0 && left + about.width <= scroll.width
        })
        shell.current_section = "General"
        const general = child(shell, "settings_nav_General")
        tryVerify(() => general.mapToItem(scroll, 0, 0).x >= 0)
    }

    // A strip too narrow for its entries scrolls with the wheel, both ways
    // and no further than its ends; a strip that holds them leaves the
    // wheel alone.
    function test_narrow_strip_scrolls_with_the_wheel() {
        const shell = make_shell("General")
        const scroll = child(shell, "settings_nav_scroll")
        compare(child(shell, "settings_nav_wheel").enabled, false)
        shell.width = 500
        waitForRendering(shell)
        compare(child(shell, "settings_nav_wheel").enabled, true)
        compare(scroll.contentX, 0)
        mouseWheel(scroll, scroll.width / 2, scroll.height / 2, 0, -120)
        tryVerify(() => scroll.contentX > 0)
        for (let i = 0; i < 40; ++i)
            mouseWheel(scroll, scroll.width / 2, scroll.height / 2, 0, -120)
        tryCompare(scroll, "contentX", scroll.contentWidth - scroll.width)
        for (let i = 0; i < 40; ++i)
            mouseWheel(scroll, scroll.width / 2, scroll.height / 2, 0, 120)
        tryCompare(scroll, "contentX", 0)
    }

    // The arrow keys walk the strip's entries; the one with the focus is
    // scrolled into view, and Return opens it.
    function test_keys_walk_the_strip() {
        const shell = make_shell("General")
        shell.width = 500
        const scroll = child(shell, "settings_nav_scroll")
        stage.requestActivate()
        tryVerify(() => stage.active)
        waitForRendering(shell)
        child(shell, "settings_nav_General").forceActiveFocus()
        for (let i = 0; i < 8; ++i)
            keyClick(Qt.Key_Right)
        const about = child(shell, "settings_nav_Acerca de")
        verify(about.activeFocus)
        tryVerify(() => {
            const left = about.mapToItem(scroll, 0, 0).x
            return left >= 0 && left + about.width <= scroll.width + 0.5
        })
        keyClick(Qt.Key_Right)
        verify(about.activeFocus, "the last entry keeps the focus")
        spy.clear()
        spy.target = shell
        spy.signalName = "section_selected"
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "Acerca de")
        keyClick(Qt.Key_Left)
        verify(child(shell, "settings_nav_Avanzado").activeFocus)
    }

    // The notice on show when a search starts belongs to the section the
    // results replace: it goes; a notice raised during the search shows.
    function test_search_drops_the_earlier_notice() {
        const screen = make_screen("General")
        const shell = screen.shell
        shell.status_text = "Tema guardado"
        verify(findChild(screen, "settings_notice_line") !== null)
        shell.search_results = []
        shell.search_text = "fuente"
        compare(findChild(screen, "settings_notice_line"), null)
        shell.status_text = "Idioma guardado"
        compare(child(screen, "settings_notice_line").text, "Idioma guardado")
    }

    // A notice never moves the page under the pointer, whatever request it
    // answers and whether it passes by itself or stays: the page keeps its
    // place when the notice comes and when it goes, and the notice is seen
    // whole at the same place of the view wherever the page is scrolled.
    function test_a_notice_leaves_the_page_in_place_data() {
        return [
            { tag: "library checked", request: "settings_action", args: [SettingsAction.CheckLibrary],
              text: "La base de datos pasó la comprobación" },
            { tag: "preferences reset", request: "settings_action", args: [SettingsAction.ResetPreferences],
              text: "Preferencias restablecidas", transient: true },
            { tag: "switch", request: "settings_action", args: [SettingsAction.WatchLibrary],
              text: "Preferencias guardadas", transient: true },
            { tag: "choice fails", request: "select_audio_output", args: [1],
              text: "No se pudo cambiar la salida de audio" },
        ]
    }
    function test_a_notice_leaves_the_page_in_place(data) {
        const screen = make_screen("Avanzado")
        screen.height = 400
        const scroller = child(screen, "settings_scroller")
        tryVerify(() => scroller.contentHeight > scroller.height + 200)
        scroller.contentY = 120
        const view_height = scroller.height
        screen.shell.host[data.request](...data.args)
        screen.main_window.show_notice(data.text, data.transient === true)
        const line = child(screen, "settings_notice_line")
        const top = () => line.mapToItem(screen, 0, 0).y
        const place = top()
        wait(50)
        compare(scroller.contentY, 120, data.tag)
        compare(scroller.height, view_height, data.tag + ": the page's view changed its height")
        verify(place >= scroller.height && place + line.height <= screen.height, data.tag + ": the notice lies at " + place)
        scroller.contentY = 0
        compare(top(), place)
        scroller.contentY = scroller.contentHeight - scroller.height
        compare(top(), place)
        const end = scroller.contentY
        screen.main_window.notice_text = ""
        wait(50)
        compare(scroller.contentY, end)
        compare(scroller.height, view_height)
    }

    // "Crear tema" opens the palette editor under the page's fold; the page
    // brings it into view, whole when it fits.
    function test_the_opened_palette_editor_comes_into_view_data() {
        return [ { tag: "tall view", height: 700 }, { tag: "short view", height: 420 } ]
    }
    function test_the_opened_palette_editor_comes_into_view(data) {
        const screen = make_screen("Temas")
        screen.main_window.palette_choices = ["#111111", "#222222", "#333333", "#444444", "#555555"]
        screen.height = data.height
        const scroller = child(screen, "settings_scroller")
        const row = child(screen.shell, "create_theme_row")
        tryVerify(() => row.height > 0)
        compare(scroller.contentY, 0)
        row.activated()
        const editor = child(screen.shell, "palette_editor")
        const top = () => editor.mapToItem(scroller, 0, 0).y
        const whole = () => top() >= 0 && top() + editor.height <= scroller.height
        const seen = () => top() >= 0 && top() < scroller.height && (editor.height > scroller.height || whole())
        tryVerify(seen, 2000, "the editor lies at " + top() + ", " + editor.height + " px high, in a view of "
                  + scroller.height)
        // It stays in view once the page's layout has settled.
        wait(100)
        verify(seen(), "the editor moved to " + top())
    }

    // Every request of a section view reaches the window under the same name
    // with the same arguments, through the window's own settings screen; the
    // two the window answers itself change its state.
    function test_window_takes_requests_data() {
        return [
            { tag: "settings_action", args: [SettingsAction.ExportLog] },
            { tag: "set_interface_size", args: [125] },
            { tag: "select_language", args: [2] },
            { tag: "select_font_family", args: ["Serif"] },
            { tag: "select_audio_output", args: [1] },
            { tag: "set_mix", args: [true, 6] },
            { tag: "set_catalog_options", args: ["details", "title-asc"] },
            { tag: "set_catalog_folder_tree", args: [true] },
            { tag: "remove_music_folder", args: [3] },
            { tag: "restore_excluded_tracks", args: [] },
            { tag: "save_shortcuts", args: ["Space", "Ctrl+Left", "Ctrl+Right", "Ctrl+F", "Ctrl+Q", "Ctrl+Up", "Ctrl+Down"] },
            { tag: "reset_shortcuts", args: [] },
            { tag: "save_global_shortcuts", args: ["A", "B", "C", "D", "E", "F", true] },
            { tag: "save_notification_settings", args: ["hover", 4, 0.9, "top-right", true, "both"] },
            { tag: "save_palette", args: ["#111111", "#222222", "#333333", "#444444", "#555555"] },
            { tag: "toggle_track_notices", args: [] },
        ]
    }
    function window_screen(window_state) {
        const loader = findChild(window_state.contentItem, "settings_loader")
        verify(loader !== null && loader.item !== null)
        const screen = findChild(loader.item, "settings_screen")
        verify(screen !== null)
        return screen
    }
    function test_window_takes_requests(data) {
        const window_state = windows.make({ current_view: ViewKey.Settings })
        const screen = window_screen(window_state)
        spy.clear()
        spy.target = window_state
        spy.signalName = data.tag
        screen.host[data.tag](...data.args)
        compare(spy.count, 1)
        compare(Array.from(spy.signalArguments[0]), data.args)
    }
    function test_window_takes_the_about_levels_request() {
        const window_state = windows.make({ current_view: ViewKey.Settings })
        const screen = window_screen(window_state)
        screen.host.set_about_levels_request(true)
        compare(window_state.about_visualizer_shown, true)
        screen.host.set_about_levels_request(false)
        compare(window_state.about_visualizer_shown, false)
    }

    function test_screen_places_the_shell() {
        const screen = createTemporaryObject(screen_component, stage.contentItem)
        const shell = screen.shell
        compare(shell.x, 24)
        compare(shell.y, 4)
        compare(shell.width, 1000)
        verify(shell.height >= shell.preferred_height)
        spy.clear()
        spy.target = screen
        spy.signalName = "select_settings_section"
        shell.section_selected("Atajos")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "Atajos")
    }
}
