import QtQuick
import QtTest
import Melvo

TestCase {
    id: test
    name: "LibrarySource"

    Component { id: strip_component; LibraryHeaderStrip { content_width: 1000 } }
    Component { id: divider_component; LibraryHeaderDivider { content_width: 1000 } }
    Component { id: heading_component; LibrarySourceHeading { content_width: 1000 } }
    Component { id: breadcrumb_component; FolderBreadcrumb { content_width: 1000 } }
    Component { id: tab_component; TabButton {} }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 400
        visible: true
    }

    SignalSpy { id: spy }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        Theme.classic_look = false
        Theme.custom_palette = false
        test_language.set_english(false)
    }

    function active_tabs(strip) {
        let active = []
        for (let i = 0; i < 7; ++i) {
            if (findChild(strip, "tab_" + i).active)
                active.push(i)
        }
        return active
    }

    // Section tabs

    function test_current_tabs_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, scope: FilterKind.Unfiltered, active: [0] },
            { tag: "songs, playlist", view: ViewKey.Songs, scope: FilterKind.Playlist, active: [0] },
            { tag: "songs, folder", view: ViewKey.Songs, scope: FilterKind.Directory, active: [0] },
            { tag: "songs, album", view: ViewKey.Songs, scope: FilterKind.Albums, active: [3] },
            { tag: "songs, artist", view: ViewKey.Songs, scope: FilterKind.Artists, active: [4] },
            { tag: "songs, genre", view: ViewKey.Songs, scope: FilterKind.Genres, active: [5] },
            { tag: "songs, source", view: ViewKey.Songs, scope: FilterKind.Source, active: [6] },
            { tag: "recent", view: ViewKey.Recent, scope: FilterKind.Unfiltered, active: [1] },
            { tag: "favourites", view: ViewKey.Favorites, scope: FilterKind.Unfiltered, active: [2] },
            { tag: "albums", view: ViewKey.Albums, scope: FilterKind.Unfiltered, active: [3] },
            { tag: "folders with a folder open", view: ViewKey.Folders, scope: FilterKind.Directory, active: [6] },
            { tag: "two sections at once", view: ViewKey.Recent, scope: FilterKind.Genres, active: [1, 5] },
            { tag: "genres with a source", view: ViewKey.Genres, scope: FilterKind.Source, active: [5, 6] },
            { tag: "home", view: ViewKey.Home, scope: FilterKind.Unfiltered, active: [] },
            { tag: "case differs", view: "canciones", scope: FilterKind.Unfiltered, active: [] }
        ]
    }

    function test_current_tabs(data) {
        const strip = createTemporaryObject(strip_component, stage.contentItem,
                                            { content_view: data.view, filter_category: data.scope })
        compare(active_tabs(strip), data.active)
    }

    function test_tabs_share_the_width_equally() {
        const strip = createTemporaryObject(strip_component, stage.contentItem)
        compare(strip.x, 36)
        compare(strip.width, 928)
        compare(strip.height, 47)
        const album_tab = findChild(strip, "tab_3")
        fuzzyCompare(album_tab.x, 397.714, 0.001)
        fuzzyCompare(album_tab.width, 132.571, 0.001)
        compare(album_tab.height, 37)
        compare(findChild(strip, "tab_0").name, "Canciones")
        compare(findChild(strip, "tab_6").name, "Carpetas")
    }

    function test_strip_and_divider_follow_interface_size_data() {
        return [
            { tag: "60 reads as 80", percent: 60, inset: 28.8, strip: 37.6, tab: 29.6 },
            { tag: "150", percent: 150, inset: 54, strip: 70.5, tab: 55.5 },
            { tag: "200 reads as 150", percent: 200, inset: 54, strip: 70.5, tab: 55.5 }
        ]
    }

    // The host grows with the interface size, as the window does.
    function test_strip_and_divider_follow_interface_size(data) {
        Theme.interface_scale_percent = data.percent
        const host_width = 1000 * Theme.scale
        const strip = createTemporaryObject(strip_component, stage.contentItem, { content_width: host_width })
        const divider = createTemporaryObject(divider_component, stage.contentItem, { content_width: host_width })
        fuzzyCompare(strip.x, data.inset, 0.001)
        fuzzyCompare(strip.height, data.strip, 0.001)
        fuzzyCompare(findChild(strip, "tab_0").height, data.tab, 0.001)
        fuzzyCompare(divider.x, data.inset, 0.001)
        fuzzyCompare(divider.width, host_width - 2 * data.inset, 0.001)
        compare(divider.height, 1)
    }

    // At the window's default size (a 540 px content host at 100 %, grown
    // with the interface size) and at its least size (532 px) every tab shows its
    // whole label in both languages, whichever tab is current, and the tabs
    // stay inside the column, side by side.
    function test_tabs_show_whole_labels_at_default_size_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 150])
                for (const host of [540, 532])
                    for (const view of [ViewKey.Songs, ViewKey.Recent, ViewKey.Folders])
                        rows.push({ tag: (english ? "en " : "es ") + percent + " " + host + " " + CatalogKeys.view_text(view),
                                    english: english, percent: percent, host: host, view: view })
        return rows
    }

    function test_tabs_show_whole_labels_at_default_size(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const host_width = data.host * Theme.scale
        const strip = createTemporaryObject(strip_component, stage.contentItem,
                                            { content_width: host_width, content_view: data.view })
        // The strip ends with the column under it, never in its margins.
        const inset = 36 * Theme.scale
        verify(strip.x >= inset - 0.01 && strip.x + strip.width <= host_width - inset + 0.01,
               "inside the column: " + strip.x + " + " + strip.width + " in " + host_width)
        let right = 0
        for (let i = 0; i < 7; ++i) {
            const tab = findChild(strip, "tab_" + i)
            const label = findChild(tab, "label")
            fuzzyCompare(tab.x, right, 0.01)
            right = tab.x + tab.width
            verify(label.implicitWidth <= label.width + 0.01,
                   tab.name + ": " + label.implicitWidth + " in " + label.width)
            compare(label.truncated, false)
        }
        fuzzyCompare(right, strip.width, 0.01)
    }

    function test_divider_colour_follows_the_look() {
        const divider = createTemporaryObject(divider_component, stage.contentItem)
        compare(divider.color, "#e6edf5")
        Theme.dark_mode = true
        compare(divider.color, "#26394e")
        Theme.classic_look = true
        compare(divider.color, "#514163")
    }

    function test_tab_click_passes_the_spanish_key_even_when_current() {
        const strip = createTemporaryObject(strip_component, stage.contentItem, { content_view: ViewKey.Albums })
        spy.clear()
        spy.target = strip
        spy.signalName = "open_view"
        mouseClick(findChild(strip, "tab_3"))
        mouseClick(findChild(strip, "tab_0"))
        compare(spy.count, 2)
        compare(spy.signalArguments[0][0], ViewKey.Albums)
        compare(spy.signalArguments[1][0], ViewKey.Songs)
    }

    // Tab button

    function test_tab_active_look() {
        const tab = createTemporaryObject(tab_component, stage.contentItem, { name: "Canciones", width: 120 })
        const label = findChild(tab, "label")
        const underline = findChild(tab, "underline")
        compare(label.font.weight, Font.Normal)
        compare(label.color, "#657792")
        compare(underline.color, Qt.rgba(0, 0, 0, 0))
        tab.active = true
        compare(label.font.weight, Font.Bold)
        compare(label.color, "#3788f5")
        compare(underline.color, "#3788f5")
        compare(underline.y, 34)
        compare(underline.height, 3)
        Theme.classic_look = true
        Theme.dark_mode = true
        compare(underline.color, "#f7488b")
        compare(label.color, Theme.tint_4)
        tab.active = false
        compare(label.color, "#cabbdc")
    }

    // The keyboard focus shows the focus fill of each look with a 1 px
    // accent border; without the focus the tab has neither.
    function test_tab_focus_frame_in_every_look_data() {
        return [
            { tag: "classic dark", classic: true, dark: true, fill: "#372a4b", border: "#08d5e6" },
            { tag: "classic light", classic: true, dark: false, fill: "#e7f3f7", border: "#067584" },
            { tag: "default dark", classic: false, dark: true, fill: "#253a56", border: "#4a91f5" },
            { tag: "default light", classic: false, dark: false, fill: "#e5edf8", border: "#4a91f5" }
        ]
    }

    function test_tab_focus_frame_in_every_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const tab = createTemporaryObject(tab_component, stage.contentItem, { name: "Canciones", width: 120 })
        compare(tab.color, Qt.rgba(0, 0, 0, 0))
        compare(tab.border.width, 0)
        tab.forceActiveFocus()
        verify(tab.activeFocus)
        compare(String(tab.color), data.fill)
        compare(String(tab.border.color), data.border)
        compare(tab.border.width, 1)
        compare(tab.radius, 4)
    }

    function test_tab_layout_data() {
        return [
            { tag: "no icon", icon: "", compact: false, width: 200, icon_x: 8, label_x: 0, label_width: 200 },
            { tag: "icon", icon: "songs", compact: false, width: 200, icon_x: 8, label_x: 32, label_width: 164 },
            { tag: "compact, narrow", icon: "songs", compact: true, width: 10, icon_x: 8, label_x: 32, label_width: 0 }
        ]
    }

    function test_tab_layout(data) {
        const tab = createTemporaryObject(tab_component, stage.contentItem,
                                          { name: "Ajustes", icon: data.icon, compact: data.compact,
                                            width: data.width })
        compare(tab.icon_x, data.icon_x)
        compare(tab.label_x, data.label_x)
        const label = findChild(tab, "label")
        compare(label.width, data.label_width)
        compare(findChild(tab, "icon") !== null, data.icon !== "")
    }

    function test_compact_tab_centres_icon_and_label() {
        const tab = createTemporaryObject(tab_component, stage.contentItem, { name: "Ajustes", icon: "songs", compact: true })
        tab.width = tab.content_width + 100
        compare(tab.icon_x, 60)
        compare(tab.label_x, 84)
    }

    function test_empty_tab_is_twenty_wide() {
        const tab = createTemporaryObject(tab_component, stage.contentItem)
        compare(tab.implicitWidth, 20)
        Theme.interface_scale_percent = 150
        compare(tab.implicitWidth, 30)
        compare(tab.height, 55.5)
    }

    function test_tab_click_raises_clicked_without_taking_focus() {
        const tab = createTemporaryObject(tab_component, stage.contentItem, { name: "Canciones", width: 100 })
        spy.clear()
        spy.target = tab
        spy.signalName = "clicked"
        mouseClick(tab)
        compare(spy.count, 1)
        verify(!tab.activeFocus)

    }

    // Source heading

    function test_heading_text_data() {
        return [
            { tag: "folders", view: ViewKey.Folders, count: 3, text: "Carpetas locales" },
            { tag: "recent", view: ViewKey.Recent, count: 3, text: "Últimas reproducciones" },
            { tag: "favourites, many", view: ViewKey.Favorites, count: 12, text: "Favoritos · 12 canciones" },
            { tag: "favourites, one", view: ViewKey.Favorites, count: 1, text: "Favoritos · 1 canción" },
            { tag: "favourites, none", view: ViewKey.Favorites, count: 0, text: "Favoritos · 0 canciones" },
            { tag: "albums", view: ViewKey.Albums, count: 0, text: "Álbumes" }
        ]
    }

    function test_heading_text(data) {
        const heading = createTemporaryObject(heading_component, stage.contentItem,
                                              { content_view: data.view, row_count: data.count })
        compare(heading.text, data.text)
    }

    function test_heading_geometry() {
        Theme.interface_scale_percent = 150
        const heading = createTemporaryObject(heading_component, stage.contentItem, { content_view: ViewKey.Folders })
        compare(heading.x, 54)
        compare(heading.height, 64.5)
        compare(heading.font.pixelSize, 30)
        compare(heading.width, 1000 - 108)
        compare(heading.color, Theme.ink_8)
    }

    // Breadcrumb

    function test_tab_tooltip_data() {
        return [
            { tag: "label", name: "Canciones", text: "Abrir pestaña: Canciones" },
            { tag: "empty label keeps the prefix", name: "", text: "Abrir pestaña: " }
        ]
    }

    function test_tab_tooltip(data) {
        const tab = createTemporaryObject(tab_component, stage.contentItem, { name: data.name, width: 120 })
        const area = findChild(tab, "tooltip_area")
        compare(area.text, data.text)
        compare(area.delay, 500)
        tab.name = "Álbumes"
        compare(area.text, "Abrir pestaña: Álbumes")
    }

    function test_tabs_in_english_keep_the_spanish_keys() {
        const strip = createTemporaryObject(strip_component, stage.contentItem, { content_view: ViewKey.Songs })
        test_language.set_english(true)
        try {
            const names = ["Songs", "Recently played", "Favorites", "Albums", "Artists", "Genres", "Folders"]
            for (let i = 0; i < 7; ++i)
                compare(findChild(strip, "tab_" + i).name, names[i])
            compare(findChild(findChild(strip, "tab_0"), "tooltip_area").text, "Open tab: Songs")
            spy.clear()
            spy.target = strip
            spy.signalName = "open_view"
            mouseClick(findChild(strip, "tab_0"))
            compare(spy.signalArguments[0][0], ViewKey.Songs)
        } finally {
            test_language.set_english(false)
        }
    }

    function test_breadcrumb_label_data() {
        return [
            { tag: "folder", category: FilterKind.Directory, label: "Volver a carpeta anterior" },
            { tag: "source", category: FilterKind.Source, label: "Volver a Carpetas" },
            { tag: "album", category: FilterKind.Albums, label: "Volver a Álbumes" },
            { tag: "genre", category: FilterKind.Genres, label: "Volver a Géneros" }
        ]
    }

    function test_breadcrumb_label(data) {
        const breadcrumb = createTemporaryObject(breadcrumb_component, stage.contentItem, { filter_category: data.category })
        compare(breadcrumb.label, data.label)
        compare(findChild(breadcrumb, "back_button").Accessible.name, data.label)
        compare(findChild(breadcrumb, "tooltip_area").text, data.label)
    }

    function test_breadcrumb_button_fits_its_label_data() {
        return [ { tag: "80", percent: 80, f: 0.8 }, { tag: "100", percent: 100, f: 1 },
                 { tag: "150", percent: 150, f: 1.5 } ]
    }

    function test_breadcrumb_button_fits_its_label(data) {
        Theme.interface_scale_percent = data.percent
        const breadcrumb = createTemporaryObject(breadcrumb_component, stage.contentItem, { filter_category: FilterKind.Source })
        const button = findChild(breadcrumb, "back_button")
        const label = findChild(breadcrumb, "label")
        fuzzyCompare(button.width, label.implicitWidth + 22 * data.f, 0.001)
        fuzzyCompare(button.height, 30 * data.f, 0.001)
        fuzzyCompare(breadcrumb.x, 36 * data.f, 0.001)
        fuzzyCompare(findChild(breadcrumb, "icon").x, 2 * data.f, 0.001)
        fuzzyCompare(findChild(breadcrumb, "icon").width, 12 * data.f, 0.001)
        fuzzyCompare(label.x, 20 * data.f, 0.001)
    }

    function test_breadcrumb_click_and_hover() {
        const breadcrumb = createTemporaryObject(breadcrumb_component, stage.contentItem, { filter_category: FilterKind.Directory })
        const button = findChild(breadcrumb, "back_button")
        spy.clear()
        spy.target = breadcrumb
        spy.signalName = "back_clicked"
        mouseMove(button, 5, 5)
        tryCompare(button, "color", Theme.surface_1)
        mouseClick(button, 2, 2)
        compare(spy.count, 1)
        verify(!button.activeFocus)
        mouseMove(stage.contentItem, 1, 290)
        tryCompare(button, "color", Qt.rgba(0, 0, 0, 0))
    }
}
