import QtQuick
import QtTest
import Melvo

TestCase {
    id: test
    name: "LibraryListParts"
    when: windowShown
    visible: true
    width: 1200
    height: 400

    // The content host the headers write to and call.
    Component {
        id: host_component
        MainContentHost {
            playlist_action_text: "Mix"
        }
    }

    Component {
        id: files_component
        IndividualFilesHeader { width: 900 }
    }

    Component {
        id: playlists_component
        PlaylistsSectionHeader { width: 900 }
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
    }

    function make(component, props) {
        const header = createTemporaryObject(component, test, props || {})
        verify(header !== null)
        return header
    }

    // --- individual files ----------------------------------------------------

    function test_files_buttons_call_the_host_data() {
        return [
            { tag: "add files", button: "add_files_button", signal: "add_music_files", label: "Añadir archivos",
              tip: "Añadir archivos" },
            { tag: "add folder", button: "add_folder_button", signal: "add_music_folders", label: "Agregar carpeta",
              tip: "Agregar carpeta" },
            { tag: "remove all", button: "remove_all_button", signal: "remove_all_individual_files",
              label: "Quitar todos",
              tip: "Retira los archivos individuales de la biblioteca y conserva los originales" }
        ]
    }

    function test_files_buttons_call_the_host(data) {
        const host = createTemporaryObject(host_component, test)
        const header = make(files_component, { host: host })
        const calls = createTemporaryObject(spy_component, test, { target: host, signalName: data.signal })
        const button = findChild(header, data.button)
        compare(button.text, data.label)
        compare(findChild(button, "tooltip_area").text, data.tip)
        compare(findChild(button, "body").Accessible.name, data.tip)
        mouseClick(button)
        compare(calls.count, 1)
        verify(!button.activeFocus)
        // Once the host is gone a click reaches no one and fails nothing.
        header.host = null
        mouseClick(button)
        compare(calls.count, 1)
    }

    function test_resting_on_remove_all_shows_its_explanation() {
        const header = make(files_component)
        const button = findChild(header, "remove_all_button")
        const area = findChild(button, "tooltip_area")
        mouseMove(button, 3, 3)
        mouseMove(button, 5, 6)
        tryVerify(() => area.popup_item !== null, 2000)
        compare(area.popup_item.text, "Retira los archivos individuales de la biblioteca y conserva los originales")
        // Straight to the next button: this one closes, that one waits.
        const folder = findChild(header, "add_folder_button")
        const next = findChild(folder, "tooltip_area")
        mouseMove(folder, 5, 6)
        tryCompare(area, "popup_item", null)
        compare(next.popup_item, null)
        tryVerify(() => next.popup_item !== null, 2000)
        compare(next.popup_item.text, "Agregar carpeta")
        mouseMove(test, 1190, 390)
        tryCompare(next, "popup_item", null)
    }

    function test_files_header_geometry_data() {
        return [
            { tag: "80", size: 80, s: 0.8 },
            { tag: "100", size: 100, s: 1 },
            { tag: "150", size: 150, s: 1.5 },
            { tag: "60 as 80", size: 60, s: 0.8 },
            { tag: "200 as 150", size: 200, s: 1.5 }
        ]
    }

    function test_files_header_geometry(data) {
        Theme.interface_scale_percent = data.size
        const header = make(files_component, { width: 1150 })
        const s = data.s
        const title = findChild(header, "title_label")
        const files = findChild(header, "add_files_button")
        const folder = findChild(header, "add_folder_button")
        const remove = findChild(header, "remove_all_button")
        const hint = findChild(header, "hint_label")
        const divider = findChild(header, "bottom_divider")
        fuzzyCompare(findChild(header, "action_row").height, 38 * s, 0.01)
        fuzzyCompare(title.font.pixelSize, 23 * s, 0.5)
        fuzzyCompare(hint.font.pixelSize, 13 * s, 0.5)
        // Icon buttons: padding, icon, gap and label, the full row high.
        for (const b of [files, folder]) {
            fuzzyCompare(b.width, findChild(b, "label").implicitWidth + 40 * s, 0.01)
            fuzzyCompare(b.height, 38 * s, 0.01)
            fuzzyCompare(findChild(b, "icon_slot").y, 12 * s, 0.01)
        }
        // The removal button is shorter and top-aligned.
        fuzzyCompare(remove.height, 32 * s, 0.01)
        compare(remove.y, 0)
        fuzzyCompare(remove.width, findChild(remove, "label").implicitWidth + 20 * s, 0.01)
        // The gaps stay 8 px and the buttons sit at the right end.
        fuzzyCompare(remove.x + remove.width, 1150, 0.01)
        fuzzyCompare(remove.x - (folder.x + folder.width), 8, 0.01)
        fuzzyCompare(folder.x - (files.x + files.width), 8, 0.01)
        verify(files.x - title.width >= 8)
        // Below: the hint, then the 1 px divider.
        fuzzyCompare(hint.y, 38 * s + 8 * s, 0.01)
        fuzzyCompare(divider.y, hint.y + hint.height + 8 * s, 0.01)
        compare(divider.height, 1)
        fuzzyCompare(header.implicitHeight, divider.y + 1, 0.01)
    }

    // Neither the title nor a button is ever shortened, in either language
    // and at any interface size: where they do not fit on one row, the
    // buttons move to the rows below, packed against the right end. The
    // widths are the content area's at the window's default size (468 px
    // at 100 %, grown with the interface size) and narrower ones.
    function test_files_header_shows_whole_texts_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 150])
                for (const width of [1150, 468, 300])
                    rows.push({ tag: (english ? "en " : "es ") + percent + " at " + width, english: english,
                                percent: percent, width: width })
        return rows
    }

    function test_files_header_shows_whole_texts(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const width = data.width * Theme.scale
        const header = make(files_component, { width: width })
        const title = findChild(header, "title_label")
        compare(title.width, title.implicitWidth)
        const row = findChild(header, "action_row")
        const cells = [title]
        for (const name of ["add_files_button", "add_folder_button", "remove_all_button"]) {
            const b = findChild(header, name)
            const label = findChild(b, "label")
            fuzzyCompare(b.width, b.natural_width, 0.01)
            verify(label.implicitWidth <= label.width + 0.01, b.text + " whole")
            verify(b.x >= -0.01 && b.x + b.width <= width + 0.01, b.text + " inside the header")
            verify(b.y + b.height <= row.height + 0.01)
            cells.push(b)
        }
        // No two cells overlap.
        for (let i = 0; i < cells.length; ++i)
            for (let k = i + 1; k < cells.length; ++k) {
                const a = cells[i], b = cells[k]
                const apart = a.x + a.width <= b.x + 0.01 || b.x + b.width <= a.x + 0.01
                              || a.y + a.height <= b.y + 0.01 || b.y + b.height <= a.y + 0.01
                verify(apart, i + " and " + k + " overlap")
            }
        // The hint follows below the last row of buttons.
        verify(findChild(header, "hint_label").y >= row.height)
        if (data.width === 1150)
            compare(header.row_count, 1)
        // At the default window the buttons take one row below the title:
        // in English all three; in Spanish, whose three do not fit one row,
        // the two that add, with "Quitar todos" at the title's row's end,
        // top-aligned.
        if (data.width === 468) {
            compare(header.row_count, 2)
            const remove_all = findChild(header, "remove_all_button")
            const add_files = findChild(header, "add_files_button")
            const add_folder = findChild(header, "add_folder_button")
            compare(remove_all.y, data.english ? add_files.y : 0)
            fuzzyCompare(remove_all.x + remove_all.width, width, 0.01)
            fuzzyCompare(add_files.y, add_folder.y, 0.01)
            fuzzyCompare(add_files.x + add_files.width + 8, add_folder.x, 0.01)
            if (!data.english)
                fuzzyCompare(add_folder.x + add_folder.width, width, 0.01)
        }
    }

    function test_files_hint_wraps_and_the_header_grows() {
        const header = make(files_component)
        const hint = findChild(header, "hint_label")
        const one_line = header.implicitHeight
        header.width = 120
        verify(hint.lineCount > 1)
        verify(header.implicitHeight > one_line)
        const divider = findChild(header, "bottom_divider")
        fuzzyCompare(divider.y, hint.y + hint.height + 8, 0.01)
    }

    function test_files_header_in_english() {
        const header = make(files_component)
        test_language.set_english(true)
        try {
            compare(findChild(header, "title_label").text, "Individual files")
            compare(findChild(header, "hint_label").text, "Tracks added directly from outside watched folders.")
            const texts = [["add_files_button", "Add files", "Add files"],
                           ["add_folder_button", "Add folder", "Add folder"],
                           ["remove_all_button", "Remove all",
                            "Remove individual files from the library and keep the originals"]]
            for (const [name, label, tip] of texts) {
                const b = findChild(header, name)
                compare(b.text, label)
                compare(findChild(b, "tooltip_area").text, tip)
            }
            const files = findChild(header, "add_files_button")
            fuzzyCompare(files.width, findChild(files, "label").implicitWidth + 40, 0.01)
        } finally {
            test_language.set_english(false)
        }
    }

    function test_playlists_header_in_english() {
        const header = make(playlists_component)
        test_language.set_english(true)
        try {
            compare(findChild(header, "title_label").text, "My playlists")
            const create = findChild(header, "create_button")
            const imp = findChild(header, "import_button")
            compare(create.text, "Create playlist")
            compare(imp.text, "Import M3U")
            compare(findChild(create, "tooltip_area").text, "Create playlist")
            fuzzyCompare(create.width, findChild(create, "label").implicitWidth + 40, 0.01)
            fuzzyCompare(imp.width, findChild(imp, "label").implicitWidth + 20, 0.01)
        } finally {
            test_language.set_english(false)
        }
    }

    // --- playlists -----------------------------------------------------------

    function test_create_asks_for_the_create_form() {
        const host = createTemporaryObject(host_component, test)
        const header = make(playlists_component, { host: host })
        const button = findChild(header, "create_button")
        compare(button.text, "Crear PlayList")
        compare(findChild(button, "tooltip_area").text, "Crear PlayList")
        mouseClick(button)
        compare(host.playlist_action, "create")
        compare(host.playlist_action_text, "")
        // Also when a create request is already pending.
        host.playlist_action_text = "x"
        mouseClick(button)
        compare(host.playlist_action, "create")
        compare(host.playlist_action_text, "")
    }

    function test_import_calls_the_host_once() {
        const host = createTemporaryObject(host_component, test)
        const header = make(playlists_component, { host: host })
        const imports = createTemporaryObject(spy_component, test, { target: host, signalName: "import_m3u" })
        const button = findChild(header, "import_button")
        compare(button.text, "Importar M3U")
        compare(findChild(button, "tooltip_area").text, "Importar M3U")
        mouseClick(button)
        compare(imports.count, 1)
        compare(host.playlist_action, "")
        verify(!button.activeFocus)
    }

    function test_playlists_header_geometry_data() {
        return [
            { tag: "80", size: 80, s: 0.8 },
            { tag: "100", size: 100, s: 1 },
            { tag: "150", size: 150, s: 1.5 },
            { tag: "60 as 80", size: 60, s: 0.8 },
            { tag: "200 as 150", size: 200, s: 1.5 }
        ]
    }

    function test_playlists_header_geometry(data) {
        Theme.interface_scale_percent = data.size
        const header = make(playlists_component)
        const s = data.s
        const title = findChild(header, "title_label")
        const create = findChild(header, "create_button")
        const imp = findChild(header, "import_button")
        fuzzyCompare(header.height, 44 * s, 0.01)
        fuzzyCompare(title.height, 44 * s, 0.01)
        compare(title.verticalAlignment, Text.AlignVCenter)
        for (const b of [create, imp]) {
            fuzzyCompare(b.height, 32 * s, 0.01)
            compare(b.y, 0)
        }
        fuzzyCompare(create.width, findChild(create, "label").implicitWidth + 40 * s, 0.01)
        fuzzyCompare(findChild(create, "icon_slot").y, 9 * s, 0.01)
        fuzzyCompare(imp.width, findChild(imp, "label").implicitWidth + 20 * s, 0.01)
        fuzzyCompare(imp.x + imp.width, 900, 0.01)
        fuzzyCompare(imp.x - (create.x + create.width), 8 * s, 0.01)
        fuzzyCompare(create.x - title.width, 8 * s, 0.01)
    }

    function test_narrow_playlists_header_gives_up_the_title_only() {
        const header = make(playlists_component)
        const title = findChild(header, "title_label")
        const create = findChild(header, "create_button")
        const imp = findChild(header, "import_button")
        const widths = [create.width, imp.width]
        compare(title.elide, Text.ElideRight)
        header.width = header.buttons_width + 20
        compare(title.width, 20)
        header.width = header.buttons_width
        compare(title.width, 0)
        compare(create.width, widths[0])
        compare(imp.width, widths[1])
        fuzzyCompare(imp.x + imp.width, header.buttons_width, 0.01)
    }
}
