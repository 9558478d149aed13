import QtQuick
import QtQuick.Window
import QtTest
import Melvo

// The playlist dialog's card as it is drawn: its frame, the rows packed from
// the top and the two text buttons, in both languages and at two interface
// sizes; and the cover row's preview, cut to its rounded tile.
TestCase {
    id: tc
    name: "PlaylistDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: host_component
        MainContentHost { width: 800; height: 600; shown_playlist_name: "Rock 80s" }
    }

    Component {
        id: editor_component
        PlaylistCoverEditor { x: 40; y: 40; width: 360 }
    }

    Component {
        id: red_picture_component
        Rectangle { width: 90; height: 30; color: "#d02020" }
    }

    Window {
        id: stage
        width: 900
        height: 700
        visible: true
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
    }

    function test_card_data() {
        const rows = []
        for (const english of [false, true]) {
            for (const size of [100, 150]) {
                for (const action of ["delete", "create", "collection"]) {
                    rows.push({ tag: action + (english ? " en " : " es ") + size, english: english, size: size,
                                action: action,
                                cancel: english ? "Cancel" : "Cancelar",
                                confirm: action === "delete" ? (english ? "Delete playlist" : "Eliminar PlayList")
                                                             : (english ? "Save playlist" : "Guardar PlayList") })
                }
            }
        }
        return rows
    }

    function test_card(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size
        Theme.classic_look = data.size === 150
        Theme.dark_mode = data.english
        const s = data.size / 100
        const host = createTemporaryObject(host_component, stage.contentItem)
        host.playlist_action = data.action
        const popup = host.dialogs_popup
        verify(popup !== null)
        tryVerify(() => popup.opened)
        const layer = popup.contentItem
        // The rows are placed when the card is laid out for drawing.
        waitForRendering(layer)

        fuzzyCompare(popup.background.radius, 10 * s, 0.01)
        const title = findChild(layer, "dialog_title")
        fuzzyCompare(title.font.pixelSize, 20 * s, 0.01)
        compare(title.font.weight, Font.Bold)
        verify(Qt.colorEqual(title.color, Theme.ink_7))
        const origin = title.mapToItem(layer, 0, 0)
        fuzzyCompare(origin.x, 16 * s, 0.01)
        fuzzyCompare(origin.y, 16 * s, 0.01)
        fuzzyCompare(title.width, popup.width - 32 * s, 0.01)

        // Both buttons wear the one text-button look: no accent on the
        // confirm button, the label as the tooltip, whole.
        const cancel = findChild(layer, "cancel_button")
        const confirm = findChild(layer, "confirm_button")
        for (const [button, text] of [[cancel, data.cancel], [confirm, data.confirm]]) {
            compare(button.label, text)
            compare(findChild(button, "tooltip_area").text, text)
            compare(button.Accessible.name, text)
            fuzzyCompare(button.height, 32 * s, 0.01)
            fuzzyCompare(button.radius, 7 * s, 0.01)
            const label = findChild(button, "page_button_label")
            compare(label.font.pixelSize, Math.floor(15 * s))
            compare(label.font.weight, Font.DemiBold)
            verify(Qt.colorEqual(label.color, Theme.ink_6), text)
            fuzzyCompare(button.width, label.implicitWidth + 20 * s, 0.01)
            verify(Qt.colorEqual(button.color, Theme.surface_7), text + " rests on the control fill")
        }

        // Cancel 8 px left of the confirm button, which ends 16 px short of
        // the card's right edge; the row comes 12 px under the last row
        // above it, not at the card's foot.
        const confirm_at = confirm.mapToItem(layer, 0, 0)
        const cancel_at = cancel.mapToItem(layer, 0, 0)
        fuzzyCompare(confirm_at.x + confirm.width, popup.width - 16 * s, 0.01)
        fuzzyCompare(cancel_at.x + cancel.width + 8 * s, confirm_at.x, 0.01)
        const last_row = findChild(layer, data.action === "delete" ? "delete_question"
                                         : data.action === "create" ? "cover_editor" : "name_field")
        const last_bottom = last_row.mapToItem(layer, 0, last_row.height).y
        fuzzyCompare(confirm_at.y, last_bottom + 12 * s, 0.01)
        verify(confirm_at.y + confirm.height <= popup.height - 16 * s + 0.01, "the buttons stay inside the card")
        host.playlist_action = ""
    }

    // A picture on the preview fills the 54 px tile but not its corners,
    // which stay the dialog's.
    function test_cover_preview_keeps_the_tile_corners() {
        const source = createTemporaryObject(red_picture_component, tc)
        let picture = null
        source.grabToImage(result => { picture = result.image })
        tryVerify(() => picture !== null)
        source.visible = false
        const editor = createTemporaryObject(editor_component, tc, { cover_preview: picture })
        const tile = findChild(editor, "cover_tile")
        waitForRendering(editor)
        const shot = grabImage(tc)
        for (const [x, y] of [[27, 1], [27, 52], [1, 27], [52, 27], [27, 27]]) {
            const at = tile.mapToItem(tc, x, y)
            verify(Qt.colorEqual(shot.pixel(at.x, at.y), "#d02020"), "inside at " + x + "," + y)
        }
        for (const [x, y] of [[0, 0], [53, 0], [0, 53], [53, 53]]) {
            const at = tile.mapToItem(tc, x, y)
            verify(!Qt.colorEqual(shot.pixel(at.x, at.y), "#d02020"), "corner " + x + "," + y)
        }
    }
}
