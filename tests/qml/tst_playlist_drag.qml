import QtQuick
import QtTest
import Melvo

// Dragging a song of the open playlist by its grip, on the library list
// page: while it is held the moving row and the drop line show, and the
// release puts the song next to the row under the pointer, after it on
// that row's lower half and before it on its upper half.
TestCase {
    id: tc
    name: "PlaylistDrag"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: host_component
        MainContentHost {
            visible: false
            content_view: ViewKey.Playlists
            filter_category: FilterKind.Playlist
            shown_playlist_id: 4
        }
    }

    Component {
        id: page_component
        LibraryListPage { width: 600; height: 600 }
    }

    Component {
        id: rows_component
        ListModel {}
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
    }

    // The open playlist's page over one row per entry of `slots`: slot n
    // shows song "1n" titled by its letter; -1 is a row whose page is not
    // loaded.
    function make_page(slots) {
        const host = createTemporaryObject(host_component, tc, { row_count: slots.length,
                                                                 row_window_size: slots.length })
        const rows = createTemporaryObject(rows_component, tc)
        for (const slot of slots) {
            const song = slot >= 0
            const title = song ? "ABCDEFG"[slot] : ""
            rows.append({
                slot: slot, kind: song ? RowKind.Track : RowKind.Empty, title: title, artist: "", album: "", duration: "",
                bitrate: "", format: "", size: "", year: "", genre: "", position: song ? slot : -1,
                favorite: false, unavailable: false, cover: "", song_key: song ? 10 + slot : 0,
                section_label: "", value: "", subtitle: "", label: title, open_key: "", group_end: -1,
                hidden: false, folded: false
            })
        }
        const page = createTemporaryObject(page_component, tc, { host: host, model: rows })
        const list = findChild(page, "list")
        list.forceLayout()
        return { host: host, page: page, list: list }
    }

    function grip_of(list, row) {
        const item = list.itemAtIndex(row)
        verify(item, "row " + row)
        const grip = findChild(findChild(item, "action_bar").item, "grip_touch")
        verify(grip && grip.visible, "grip of row " + row)
        waitForItemPolished(grip.parent.parent)
        return grip
    }

    // Where the pointer goes: a fraction of a row's height down that row,
    // "below" the empty list under the last row, "above" the header.
    function point_for(r, target, grip) {
        if (target.row === "below") {
            const last = r.list.itemAtIndex(r.list.count - 1)
            return last.mapToItem(grip, 10, last.height + 20)
        }
        if (target.row === "above")
            return r.list.mapToItem(grip, 10, -20)
        const item = r.list.itemAtIndex(target.row)
        return item.mapToItem(grip, 10, item.height * target.at)
    }

    function test_drop_data() {
        const five = [0, 1, 2, 3, 4]
        return [
            { tag: "lower half of a row further down", from: 0, to: { row: 2, at: 0.75 }, moved: [10, 12, true] },
            { tag: "upper half of a row further down", from: 0, to: { row: 2, at: 0.25 }, moved: [10, 12, false] },
            { tag: "lower half of a row further up", from: 4, to: { row: 1, at: 0.75 }, moved: [14, 11, true] },
            { tag: "upper half of the first row", from: 3, to: { row: 0, at: 0.1 }, moved: [13, 10, false] },
            { tag: "lower half of the first row", from: 3, to: { row: 0, at: 0.9 }, moved: [13, 10, true] },
            { tag: "upper half of the last row", from: 0, to: { row: 4, at: 0.1 }, moved: [10, 14, false] },
            { tag: "lower half of the last row", from: 0, to: { row: 4, at: 0.9 }, moved: [10, 14, true] },
            { tag: "below the last row", from: 1, to: { row: "below" }, moved: [11, 14, true] },
            { tag: "on its own row", from: 2, to: { row: 2, at: 0.9 }, moved: null },
            { tag: "just above the row below it", from: 2, to: { row: 3, at: 0.2 }, moved: null },
            { tag: "just below the row above it", from: 2, to: { row: 1, at: 0.8 }, moved: null },
            { tag: "above the list", from: 2, to: { row: "above" }, moved: null },
            { tag: "a row whose page is not loaded", slots: [0, 1, -1, 3], from: 0, to: { row: 2, at: 0.75 },
              moved: null },
            { tag: "rows at 150 %", percent: 150, from: 0, to: { row: 3, at: 0.6 }, moved: [10, 13, true] }
        ]
    }

    function test_drop(data) {
        Theme.interface_scale_percent = data.percent || 100
        const r = make_page(data.slots || [0, 1, 2, 3, 4])
        const grip = grip_of(r.list, data.from)
        const moved = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "move_playlist_track" })
        const line = findChild(r.page, "drop_line")
        const moving = findChild(r.page, "drag_row")
        const to = point_for(r, data.to, grip)

        mousePress(grip, grip.width / 2, grip.height / 2)
        mouseMove(grip, grip.width / 2, grip.height / 2 + (to.y > 0 ? 6 : -6), -1, Qt.LeftButton)
        mouseMove(grip, to.x, to.y, -1, Qt.LeftButton)
        // Held: the song's line follows the pointer, its own row dims, and
        // the line shows where it would go.
        verify(moving.visible, "no moving row")
        compare(findChild(moving, "drag_row_label").text, "ABCDEFG"[data.from])
        compare(findChild(r.list.itemAtIndex(data.from), "action_bar").item.opacity < 1, true)
        if (data.moved !== null && data.to.row !== "below" && data.to.row !== "above") {
            verify(line.visible, "no drop line")
            const target = r.list.itemAtIndex(data.to.row)
            const edge = target.mapToItem(r.page, 0, data.moved[2] ? target.height : 0).y
            compare(Math.abs(line.mapToItem(r.page, 0, line.height / 2).y - edge) < 1, true)
        }
        mouseRelease(grip, to.x, to.y)

        verify(!moving.visible && !line.visible, "the drag stays shown")
        compare(findChild(r.list.itemAtIndex(data.from), "action_bar").item.opacity, 1)
        if (data.moved === null) {
            compare(moved.count, 0)
        } else {
            compare(moved.count, 1)
            compare(Array.from(moved.signalArguments[0]), data.moved)
        }
    }

    // A press and release in place, or with another button, moves nothing
    // and shows nothing.
    function test_click_and_other_buttons_move_nothing() {
        const r = make_page([0, 1, 2])
        const grip = grip_of(r.list, 0)
        const moved = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "move_playlist_track" })
        mouseClick(grip)
        const below = r.list.itemAtIndex(2).mapToItem(grip, 10, 30)
        mousePress(grip, 5, 5, Qt.RightButton)
        mouseMove(grip, below.x, below.y, -1, Qt.RightButton)
        verify(!findChild(r.page, "drag_row").visible)
        mouseRelease(grip, below.x, below.y, Qt.RightButton)
        compare(moved.count, 0)
    }
}
