import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "SectionPages"
    width: 1000
    height: 600
    visible: true
    when: windowShown

    Component {
        id: empty_component
        LibraryEmptyState { width: 600; height: 400 }
    }

    Component {
        id: pager_component
        LibraryPagerBar { width: 600 }
    }

    Component {
        id: page_component
        LibraryListPage { width: 800; height: 500 }
    }

    Component {
        id: host_component
        QtObject {
            property string content_view_name: "Canciones"
            property string filter_category: ""
            property string search_text: ""
            property bool song_list_view: true
            property real list_row_height: 50
            property int selected_position: -1
            property var row_kinds: ["Track", "Track", "Track"]
            property var row_titles: ["Uno", "Dos", "Tres"]
            property var row_positions: [0, 1, 2]
            property var page_song_keys: ["1", "2", "3"]
            signal open_view(string name)
            signal add_music_folders()
        }
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
    }

    function test_empty_state_texts_data() {
        return [
            { tag: "loading", loading: true, title: "Buscando en tu biblioteca…", hint: "", action: false },
            { tag: "open playlist", scope: "Lista", title: "Esta PlayList aún no tiene canciones",
              hint: "No hay resultados con los filtros actuales.", action: false },
            { tag: "folder scope", scope: "Directorio", title: "No hay canciones en esta selección",
              hint: "No hay resultados con los filtros actuales.", action: false },
            { tag: "search", search: "xyz", view: "Canciones", title: "No hay coincidencias",
              hint: "Prueba con otro título, artista, álbum o nombre de archivo.", action: false },
            { tag: "favourites", view: "Favoritos", title: "Aún no tienes canciones favoritas",
              hint: "Marca una canción con el corazón para encontrarla aquí.", action: true },
            { tag: "songs", view: "Canciones", title: "Aún no hay canciones indexadas",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", action: true },
            { tag: "genres", view: "Géneros", title: "Aún no hay géneros en tu biblioteca",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", action: true }
        ]
    }

    function test_empty_state_texts(data) {
        const empty = createTemporaryObject(empty_component, tc, {
            view_name: data.view || "", library_scope: data.scope || "",
            search_text: data.search || "", list_loading: data.loading === true })
        compare(empty.title, data.title)
        compare(empty.hint, data.hint)
        compare(findChild(empty, "action_button").visible, data.action)
    }

    function test_empty_state_actions() {
        const empty = createTemporaryObject(empty_component, tc, { view_name: "Favoritos" })
        const open = createTemporaryObject(spy_component, tc, { target: empty, signalName: "view_open_requested" })
        mouseClick(findChild(empty, "action_button"))
        compare(open.count, 1)
        compare(open.signalArguments[0][0], "Canciones")
        empty.view_name = "Canciones"
        const add = createTemporaryObject(spy_component, tc, { target: empty, signalName: "add_music_requested" })
        mouseClick(findChild(empty, "action_button"))
        compare(add.count, 1)
    }

    function test_pager_states_data() {
        return [
            { tag: "first page", previous: false, next: true, raised: [1] },
            { tag: "middle", previous: true, next: true, raised: [-1, 1] },
            { tag: "last page", previous: true, next: false, raised: [-1] },
            { tag: "single page", previous: false, next: false, raised: [] }
        ]
    }

    function test_pager_states(data) {
        const pager = createTemporaryObject(pager_component, tc, { has_previous_page: data.previous, has_next_page: data.next })
        const spy = createTemporaryObject(spy_component, tc, { target: pager, signalName: "load_catalog_page" })
        mouseClick(findChild(pager, "previous_page"))
        mouseClick(findChild(pager, "next_page"))
        compare(spy.count, data.raised.length)
        for (let i = 0; i < data.raised.length; ++i)
            compare(spy.signalArguments[i][0], data.raised[i])
    }

    function test_pager_height_scales_data() {
        return [ { tag: "80", percent: 80 }, { tag: "100", percent: 100 }, { tag: "150", percent: 150 } ]
    }

    function test_pager_height_scales(data) {
        Theme.interface_scale_percent = data.percent
        const pager = createTemporaryObject(pager_component, tc)
        compare(pager.height, 38 * Theme.scale)
    }

    function test_page_lists_rows_by_slot_and_shows_empty_state() {
        const host = createTemporaryObject(host_component, tc)
        const page = createTemporaryObject(page_component, tc, { host: host, model: [0, -1, 2] })
        const list = findChild(page, "list")
        tryCompare(list, "count", 3)
        compare(findChild(page, "empty_state").visible, false)
        compare(page.list_width, 800)
        compare(list.height, 500 - 38)
        const first = list.itemAtIndex(0)
        compare(first.row_slot, 0)
        compare(list.itemAtIndex(1).row_slot, -1)
        compare(first.width, 800 - 28)
        page.model = []
        compare(findChild(page, "empty_state").visible, true)
        page.pager_shown = false
        compare(list.height, 500)
    }
}
