pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One card of the grid for one row of the catalog's loaded page, placed at
// its entry's cell of the whole grid. A row past the cards (the artists
// view's A–Z rows) builds no card. The cards of a page stay built while it
// is loaded: a card made again as it scrolls into view costs more than
// one kept. Only the cards in sight draw their pictures and texts; the
// others show their frame and keep the texts they drew until they come into
// sight.
Item {
    id: cell

    // The catalog row's own values, by the row model's roles.
    required property int index
    required property string value
    required property string subtitle
    required property string open_key
    required property var cover

    // The grid's layout, given by the grid.
    property int page_start: 0
    property int item_count: 0
    property int columns: 1
    property real spacing: 0
    property real row_pitch: 0
    property int view_name: -1
    property bool play_card: false
    property string icon_name: "genres"
    // The entries in sight, as the grid counts them.
    property int sight_first: 0
    property int sight_count: 0

    signal open_entry(string title, string key)
    signal play_entry(string title, string key)

    readonly property int entry_index: page_start + index
    readonly property bool holds_card: entry_index >= 0 && entry_index < item_count
    readonly property bool in_sight: entry_index >= sight_first && entry_index < sight_first + sight_count

    visible: holds_card
    x: holds_card ? (entry_index % columns) * (width + spacing) : 0
    y: holds_card ? Math.floor(entry_index / columns) * row_pitch : 0
    height: holds_card ? Theme.px(play_card ? 230 : 210) : 0

    OptionalPart {
        active: cell.holds_card
        ShortcutCard {
            objectName: "grid_card"
            width: cell.width
            extra_height: 0
            single_line_subtitle: true
            in_sight: cell.in_sight
            lazy_play_tooltip: true
            // Known labels such as the genre of the songs without one show
            // in the UI's language; the key stays as the catalog gave it.
            title: cell.view_name === ViewKey.Genres ? LabelTranslator.translate(cell.value) : cell.value
            subtitle: cell.subtitle
            cover: cell.cover
            show_cover: cell.play_card
            icon_name: cell.icon_name
            onClicked: cell.open_entry(cell.value, cell.open_key)
            onPlay_clicked: cell.play_entry(cell.value, cell.open_key)
        }
    }
}
