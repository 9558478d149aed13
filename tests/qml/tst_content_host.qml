import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "ContentHost"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: host_component
        MainContentHost { width: 800; height: 600 }
    }

    function test_empty_state_title_data() {
        return [
            { tag: "searching wins", props: { library_searching: true, search_text: "x", content_view_name: "Favoritos" }, text: "Buscando en tu biblioteca…" },
            { tag: "filtered", props: { filter_category: "Lista", search_text: "x" }, text: "Esta PlayList aún no tiene canciones" },
            { tag: "search", props: { search_text: "x", content_view_name: "Favoritos" }, text: "No hay coincidencias" },
            { tag: "favourites", props: { content_view_name: "Favoritos" }, text: "Aún no tienes canciones favoritas" },
            { tag: "recent", props: { content_view_name: "Recientes" }, text: "Aún no hay músicas recientes" },
            { tag: "files", props: { content_view_name: "Archivos" }, text: "No hay archivos individuales" },
            { tag: "songs", props: { content_view_name: "Canciones" }, text: "Aún no hay canciones indexadas" },
            { tag: "albums", props: { content_view_name: "Álbumes" }, text: "Aún no hay álbumes en tu biblioteca" },
            { tag: "artists", props: { content_view_name: "Artistas" }, text: "Aún no hay artistas en tu biblioteca" },
            { tag: "lists", props: { content_view_name: "Listas" }, text: "No hay PlayList locales" },
            { tag: "other", props: { content_view_name: "Géneros" }, text: "Aún no hay géneros en tu biblioteca" },
        ]
    }

    function test_empty_state_title(data) {
        const host = createTemporaryObject(host_component, test_case, data.props)
        const empty = findChild(host, "empty_state")
        compare(empty.text, data.text)
        compare(empty.visible, true)
        compare(findChild(host, "list_slot").visible, false)
        host.row_count = 3
        compare(empty.visible, false)
        compare(findChild(host, "list_slot").visible, true)
    }
}
