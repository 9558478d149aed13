import QtQuick
import QtTest
import Melvo

// Rows of the song list are reused while scrolling: a row taken from the
// pool must show its new song completely, never a leftover of the last one.
TestCase {
    id: tc
    name: "TrackRowsReuse"
    // Wide enough for the details display's every column.
    width: 1200
    height: 400
    visible: true
    when: windowShown

    readonly property int slot_count: 20

    Component {
        id: picture_component
        Rectangle { width: 40; height: 40; color: "#3060C0" }
    }

    // The content host the rows hold: the songs table in its details
    // display, song 13 selected.
    Component {
        id: host_component
        MainContentHost {
            // Only its members are read; its own pages stay out of sight.
            visible: false
            content_view: ViewKey.Songs
            song_list_view: true
            details_display: true
            selected_position: 13
        }
    }

    // The list's rows under the row model's role names: list position i
    // shows slot i % slot_count. Covers are pictures, so the roles may hold
    // any value.
    Component {
        id: rows_component
        ListModel {
            dynamicRoles: true
        }
    }

    Component {
        id: page_component
        Item {
            id: list_page
            property var host: null
            property var rows: null
            property real list_width: 1200
            property real list_viewport_y: 0
            property real list_content_offset: 0
            property int reused: 0
            property alias list: view
            readonly property RowPlace place: RowPlace {
                list_width: list_page.list_width
                list_viewport_y: list_page.list_viewport_y
                list_content_offset: list_page.list_content_offset
                page_height: list_page.height
            }
            width: 1200
            height: 400
            ListView {
                id: view
                anchors.fill: parent
                reuseItems: true
                cacheBuffer: 0
                model: list_page.rows
                delegate: LibraryListRow {
                    host: list_page.host
                    page: list_page.place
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

    function make_rows() {
        const rows = createTemporaryObject(rows_component, tc)
        const picture = grab_picture()
        for (let i = 0; i < 400; ++i) {
            const slot = i % slot_count
            rows.append({
                slot: slot, kind: RowKind.Track, title: "Canción " + slot, artist: "Artista " + slot,
                album: "Álbum " + slot, duration: "3:" + (10 + slot), bitrate: "", format: slot % 2 ? "FLAC" : "MP3",
                size: "", year: slot % 4 ? String(1980 + slot) : "", genre: "", position: slot,
                favorite: slot % 3 === 0, unavailable: slot % 7 === 0, cover: slot % 2 ? picture : "",
                song_key: 100 + slot, section_label: "", value: "", subtitle: "", label: "",
                open_key: "", group_end: -1, hidden: false, folded: false
            })
        }
        return rows
    }

    function make_page() {
        return createTemporaryObject(page_component, tc,
                                     { host: createTemporaryObject(host_component, tc), rows: make_rows() })
    }

    function cell_text(track, id) {
        const run = track.text_runs.find(c => c.column_id === id)
        return run && run.shown ? track.cell_text(id) : undefined
    }

    // Everything a visible row shows, checked against its slot's record.
    function check_row(row) {
        const slot = row.slot
        const tag = "row " + row.index
        const track = findChild(row, "track_row")
        compare(track.slot, slot, tag)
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
            if (row.slot !== undefined && row.visible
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
        const page = make_page()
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
        const page = make_page()
        const view = page.list
        view.contentY = 50 * Theme.scale * 41
        view.forceLayout()
        verify(page.reused > 0)
        // Slot 1 becomes a favourite: every row showing it changes, as the
        // catalog's row model notifies them.
        for (let i = 1; i < page.rows.count; i += slot_count)
            page.rows.setProperty(i, "favorite", true)
        page.host.selected_position = 2
        for (const row of visible_rows(view)) {
            const favourite = findChild(findChild(row, "track_row"), "favorite_button")
            const favorite = row.slot === 1 || row.slot % 3 === 0
            compare(favourite.icon_color, favorite ? Qt.color("#E74655") : Theme.ink_3)
            compare(row.color === Theme.selected_song_fill, row.slot === 2)
        }
    }
}
