pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The artists view's A–Z rows: every artist after the first row of cards,
// one compact row each, in the catalog's order, under a heading. Only the
// rows of the catalog's loaded page exist; each sits where its place in the
// whole list puts it, so the section is as tall as all its rows.
Item {
    id: browser

    // The catalog's rows of the loaded page and where that page starts in
    // the whole list.
    property RowModel rows_model: null
    property int page_start: 0
    // Entries in the whole list, and how many of them the cards show.
    property int entry_count: 0
    property int first_entry_index: 0

    signal open_artist(string name, string key)

    readonly property real spacing: Theme.px(7)
    readonly property real row_height: Theme.px(48)
    readonly property real row_pitch: row_height + spacing
    readonly property int row_count: Math.max(entry_count - first_entry_index, 0)
    readonly property real rows_top: heading.height + spacing

    implicitHeight: rows_top + row_count * row_pitch - (row_count > 0 ? spacing : 0)

    Text {
        id: heading
        objectName: "alphabet_heading"
        width: browser.width
        text: qsTr("Explorar artistas · A–Z")
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        objectName: "alphabet_rows"
        model: browser.rows_model
        delegate: ArtistIndexRow {
            id: entry
            required property int index
            required property string value
            required property string open_key
            readonly property int entry_index: browser.page_start + index
            visible: entry_index >= browser.first_entry_index && entry_index < browser.entry_count
            y: browser.rows_top + (entry_index - browser.first_entry_index) * browser.row_pitch
            width: browser.width
            height: browser.row_height
            artist_name: value
            artist_key: open_key
            onActivate: browser.open_artist(artist_name, artist_key)
        }
    }
}
