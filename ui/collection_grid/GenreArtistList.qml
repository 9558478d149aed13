pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The genres, albums or artists of the current view as a scrolling grid of
// cards: as many columns of 215 px cells with 17 px gaps as fit (1 to 6).
// Opening a card opens its collection; the play button of a genre or album
// card opens it and plays it. The artists view shows one row of cards and
// lists every further artist in the A–Z rows below them.
//
// The catalog pages its rows (a loaded page of the whole list), so the grid
// is as tall as the whole list but builds only the cards of the loaded page,
// each at its own place. It publishes which entries are on screen (plus two
// rows) and the cover width, so the catalog loads the page that holds them
// and covers are made only for the cards in view.
Flickable {
    id: list

    property MainContentHost host: null

    readonly property real s: Theme.scale
    // The list page around the grid keeps the library pages' side margins.
    readonly property real available_width: Math.max(width, 0)
    readonly property real available_height: height
    // What the grid shows, from the host: the view, the entries of the
    // whole list, the loaded page's rows and where that page starts.
    // Until this view's first page arrives after a song list, the host
    // still holds that list, whose rows on demand are one per song of the
    // whole library: the grid builds nothing from them, or it would make a
    // card for every song at once (a hundred thousand of them freeze the
    // window for minutes and take gigabytes).
    property int view_name: host ? host.content_view : -1
    property int entry_count: host ? Math.max(host.row_count, 0) : 0
    property RowModel rows_model: host && !host.rows_on_demand ? host.song_rows : null
    property int page_start: host ? Math.max(host.row_window_start, 0) : 0
    readonly property bool artists_view: view_name === ViewKey.Artists

    readonly property real spacing: 17 * s
    readonly property int columns: {
        const n = Math.floor((available_width + spacing) / (232 * s))
        return isNaN(n) ? 1 : Math.min(Math.max(n, 1), 6)
    }
    readonly property real cell_width: Math.max((available_width - spacing * (columns - 1)) / columns, 0)
    // The width of a card's cover, which the thumbnails are made for.
    readonly property real card_width: Math.max(Math.fround(cell_width - 20 * s), Math.fround(126 * s))
    // Genre and album cards are the taller kind with a play button.
    readonly property bool play_cards: view_name === ViewKey.Genres || view_name === ViewKey.Albums
    readonly property string icon_name: view_name === ViewKey.Albums ? "albums"
        : artists_view ? "artists" : "genres"
    readonly property real row_pitch: (play_cards ? 247 : 227) * s
    readonly property int item_count: artists_view ? Math.min(columns, entry_count) : entry_count
    readonly property int row_total: Math.max(Math.ceil(item_count / columns), 0)
    readonly property bool show_alphabet_section: artists_view && entry_count > item_count
    readonly property real rows_height: row_total > 0 ? row_total * row_pitch - spacing : 0

    // 0 at the top, negative as the content moves up.
    readonly property real scroll_y: -contentY
    readonly property int first_visible_index: artists_view ? 0
        : saturated(columns * Math.max(Math.floor(-scroll_y / row_pitch), 0))
    readonly property int loaded_count: Math.max(saturated(Math.min(columns * (Math.ceil(available_height / row_pitch) + 2), item_count)), 0)

    // The entries the catalog has to have loaded: the cards in view, or in
    // the artists view the A–Z rows in view (with the cards while those
    // show), each with a margin.
    readonly property int window_first: {
        if (!show_alphabet_section)
            return first_visible_index
        const below = contentY - alphabet.y - alphabet.rows_top
        if (below < 0)
            return 0
        return saturated(item_count + Math.max(Math.floor(below / alphabet.row_pitch) - 2, 0))
    }
    readonly property int window_count: {
        if (!show_alphabet_section)
            return loaded_count
        const bottom = contentY + available_height - alphabet.y - alphabet.rows_top
        const end = bottom < 0 ? item_count : item_count + Math.ceil(bottom / alphabet.row_pitch) + 2
        return Math.max(saturated(Math.min(end, entry_count) - window_first), 0)
    }

    function saturated(v: real): int {
        if (isNaN(v))
            return 0
        return Math.trunc(Math.min(Math.max(v, -2147483648), 2147483647))
    }

    function open_entry(title: string, key: string) {
        if (host && title !== "")
            host.open_collection(CatalogKeys.group_kind(view_name), title, key)
    }

    // The handler plays the collection just opened from the library, not
    // from rows that are still loading.
    function play_entry(title: string, key: string) {
        if (!host || title === "")
            return
        host.open_collection(CatalogKeys.group_kind(view_name), title, key)
        host.play_collection()
    }

    // Every view starts at its top.
    onView_nameChanged: contentY = 0

    contentWidth: width
    contentHeight: column.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List
    ScrollBar.vertical: ScrollBar {
        objectName: "grid_scroll_bar"
        policy: ScrollBar.AsNeeded
    }

    Item {
        id: column
        objectName: "grid_content"
        width: list.available_width
        height: list.rows_height + (list.show_alphabet_section ? (list.row_total > 0 ? list.spacing : 0) + alphabet.implicitHeight : 0)

        Repeater {
            objectName: "cards"
            model: list.item_count > 0 ? list.rows_model : null
            delegate: GenreArtistCell {
                width: list.cell_width
                page_start: list.page_start
                item_count: list.item_count
                columns: list.columns
                spacing: list.spacing
                row_pitch: list.row_pitch
                view_name: list.view_name
                play_card: list.play_cards
                icon_name: list.icon_name
                sight_first: list.first_visible_index
                sight_count: list.loaded_count
                onOpen_entry: (title, key) => list.open_entry(title, key)
                onPlay_entry: (title, key) => list.play_entry(title, key)
            }
        }

        ArtistAlphabetBrowser {
            id: alphabet
            objectName: "alphabet_section"
            visible: list.show_alphabet_section
            y: list.rows_height + (list.row_total > 0 ? list.spacing : 0)
            width: list.available_width
            height: implicitHeight
            rows_model: list.show_alphabet_section ? list.rows_model : null
            page_start: list.page_start
            entry_count: list.entry_count
            first_entry_index: list.item_count
            onOpen_artist: (name, key) => {
                if (list.host && name !== "")
                    list.host.open_collection(FilterKind.Artists, name, key)
            }
        }
    }
}
