import QtQuick
import QtTest
import Melvo

// Rows of the song list are reused while scrolling: a row taken from the
// pool must show its new song completely, never a leftover of the last one.
TestCase {
    id: tc
    name: "TrackRowsReuse"
    width: 1000
    height: 400
    visible: true
    when: windowShown

    readonly property int slot_count: 20

    Component {
        id: picture_component
        Rectangle { width: 40; height: 40; color: "#3060C0" }
    }

    Component {
        id: host_component
        QtObject {
            property string content_view_name: "Canciones"
            property string filter_category: ""
            property bool song_list_view: true
            property bool selection_mode: false
            property bool details_display: true
            property bool custom_compact_columns: false
            property real list_row_height: 50 * Theme.scale
            property int selected_position: 13
            property var row_kinds: []
            property var row_titles: []
            property var row_artists: []
            property var row_albums: []
            property var row_durations: []
            property var row_formats: []
            property var row_years: []
            property var row_positions: []
            property var row_favorites: []
            property var row_unavailable: []
            property var row_covers: []
            property var page_song_keys: []
        }
    }

    Component {
        id: page_component
        Item {
            id: list_page
            property var host: null
            property real list_width: 1000
            property real list_viewport_y: 0
            property real list_content_offset: 0
            property int reused: 0
            property alias list: view
            width: 1000
            height: 400
            ListView {
                id: view
                anchors.fill: parent
                reuseItems: true
                cacheBuffer: 0
                // List position i shows slot i % slot_count.
                model: 400
                delegate: LibraryListRow {
                    required property int index
                    host: list_page.host
                    page: list_page
                    row_index: index
                    row_slot: index % tc.slot_count
                    ListView.onReused: ++list_page.reused
                }
            }
        }
    }

    function init() {
        const names = ["Número", "Carátula", "Título", "Artista", "Álbum", "Duración", "Bitrate",
                       "Formato", "Tamaño", "Año", "Calidad", "Género"]
        CatalogColumns.columns = names.map((title, i) => ({ title: title, column_id: i, visible: true }))
    }

    function cleanup() {
        CatalogColumns.columns = CatalogColumns.compact_columns
    }

    function grab_picture() {
        const picture = createTemporaryObject(picture_component, tc)
        // The grab result lives only as long as its callback.
        let grabbed = null
        picture.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        return grabbed
    }

    function make_host() {
        const host = createTemporaryObject(host_component, tc)
        const picture = grab_picture()
        const kinds = [], titles = [], artists = [], albums = [], durations = [], formats = [], years = []
        const positions = [], favorites = [], unavailable = [], covers = [], keys = []
        for (let i = 0; i < slot_count; ++i) {
            kinds.push("Track")
            titles.push("Canción " + i)
            artists.push("Artista " + i)
            albums.push("Álbum " + i)
            durations.push("3:" + (10 + i))
            formats.push(i % 2 ? "FLAC" : "MP3")
            years.push(i % 4 ? String(1980 + i) : "")
            positions.push(i)
            favorites.push(i % 3 === 0)
            unavailable.push(i % 7 === 0)
            covers.push(i % 2 ? picture : "")
            keys.push(String(100 + i))
        }
        host.row_kinds = kinds; host.row_titles = titles; host.row_artists = artists
        host.row_albums = albums; host.row_durations = durations; host.row_formats = formats
        host.row_years = years; host.row_positions = positions; host.row_favorites = favorites
        host.row_unavailable = unavailable; host.row_covers = covers; host.page_song_keys = keys
        return host
    }

    function cell_text(track, id) {
        const run = track.text_runs.find(c => c.column_id === id)
        return run ? run.text : undefined
    }

    // Everything a visible row shows, checked against its slot's record.
    function check_row(row) {
        const slot = row.row_slot
        const tag = "row " + row.row_index
        const track = findChild(row, "track_row")
        compare(track.row_slot, slot, tag)
        compare(cell_text(track, 0), String(slot + 1), tag)
        compare(cell_text(track, 2), "Canción " + slot, tag)
        compare(cell_text(track, 3), "Artista " + slot, tag)
        compare(cell_text(track, 4), "Álbum " + slot, tag)
        compare(cell_text(track, 9), slot % 4 ? String(1980 + slot) : "\u2014", tag)
        compare(cell_text(track, 10), slot % 2 ? "Sin pérdida" : "\u2014", tag)
        const favourite = findChild(track, "favorite_button")
        compare(favourite.icon_color, slot % 3 === 0 ? Qt.color("#E74655") : Theme.ink_3, tag)
        compare(favourite.tooltip_text, slot % 3 === 0 ? "Quitar de favoritos" : "Añadir a favoritos", tag)
        compare(findChild(track, "queue_button").enabled_value, slot % 7 !== 0, tag)
        compare(track.opacity, slot % 7 === 0 ? 0.45 : 1.0, tag)
        compare(row.color, slot === 13 ? Theme.selected_song_fill
                         : slot % 2 === 1 ? Theme.surface_16 : Qt.rgba(0, 0, 0, 0), tag)
        const tile = findChild(track, "cover_tile")
        compare(findChild(tile, "cover_image").has_image, slot % 2 === 1, tag)
        compare(findChild(tile, "cover_placeholder").visible, slot % 2 === 0, tag)
    }

    function visible_rows(view) {
        const out = []
        const items = view.contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const row = items[i]
            if (row.row_slot !== undefined && row.visible
                    && row.y + row.height > view.contentY && row.y < view.contentY + view.height)
                out.push(row)
        }
        return out
    }

    function test_reused_rows_show_their_new_song_data() {
        return [
            { tag: "wheel steps", step: 120 },
            { tag: "pages", step: 400 },
            { tag: "jumps", step: 2770 }
        ]
    }

    function test_reused_rows_show_their_new_song(data) {
        const page = createTemporaryObject(page_component, tc, { host: make_host() })
        const view = page.list
        for (let y = 0, n = 0; n < 30 && y + view.height <= view.contentHeight; y += data.step, ++n) {
            view.contentY = y
            view.forceLayout()
            const rows = visible_rows(view)
            verify(rows.length >= 8)
            for (const row of rows)
                check_row(row)
        }
        verify(page.reused > 0)
    }

    function test_reused_row_follows_later_changes_of_its_new_song() {
        const host = make_host()
        const page = createTemporaryObject(page_component, tc, { host: host })
        const view = page.list
        view.contentY = 50 * Theme.scale * 41
        view.forceLayout()
        verify(page.reused > 0)
        const favorites = host.row_favorites.slice()
        favorites[1] = true
        host.row_favorites = favorites
        host.selected_position = 2
        for (const row of visible_rows(view)) {
            const favourite = findChild(findChild(row, "track_row"), "favorite_button")
            compare(favourite.icon_color, favorites[row.row_slot] ? Qt.color("#E74655") : Theme.ink_3)
            compare(row.color === Theme.selected_song_fill, row.row_slot === 2)
        }
    }
}
