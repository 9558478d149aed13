import QtQuick
import Melvo

// The content host's home page: one HomePage with the host's counters,
// search flag and row lists bound in, and its four requests handed out.
Item {
    id: home_host

    // The library search text is not empty (blanks count as a search).
    property bool search_active: false
    // The counter line's numbers.
    property int song_count: 0
    property int album_count: 0
    property int artist_count: 0
    // Ids of the rows, as decimal text, and the upper bound of the rows
    // that the song list shows; the suggestions follow those rows.
    property var shelf_ids: []
    property int shelf_limit: 0
    readonly property int shelf_count: Math.min(shelf_limit, shelf_ids ? shelf_ids.length : 0)
    // The suggestions' kinds and the rows' song data.
    property var suggestion_kinds: []
    property var titles: []
    property var artists: []
    property var durations: []
    property var covers: []
    property var favourites: []
    property var unavailable: []

    // Raised by the home page's cards and rows; the ids are track ids.
    signal open_view(string view_name)
    signal play_track(string id)
    signal enqueue_track(string id)
    signal toggle_favorite(string id)

    readonly property alias page: home

    HomePage {
        id: home
        objectName: "home"
        anchors.fill: parent
        searching: home_host.search_active
        song_count: home_host.song_count
        album_count: home_host.album_count
        artist_count: home_host.artist_count
        recent_row_count: home_host.shelf_count
        suggestion_reasons: home_host.suggestion_kinds
        row_titles: home_host.titles
        row_artists: home_host.artists
        row_durations: home_host.durations
        row_covers: home_host.covers
        row_favourites: home_host.favourites
        row_disabled: home_host.unavailable
        row_track_ids: home_host.shelf_ids
        onOpen_section: (name) => home_host.open_view(name)
        onPlay_track: (id) => home_host.play_track(id)
        onQueue_track: (id) => home_host.enqueue_track(id)
        onToggle_favourite_track: (id) => home_host.toggle_favorite(id)
    }
}
