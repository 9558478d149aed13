import QtQuick

// Where the library rows lie, as the list page that holds them tells them:
// the list's width, the top of its visible area and its scroll offset, the
// page's height (a song menu is kept inside it); and the rows' requests
// that need the whole list: open the song menu, move a song onto a row. Rows hold this
// instead of the page itself: the page names the row type, and Qt cannot
// load two files that name each other.
QtObject {
    property real list_width: 0
    property real list_viewport_y: 0
    property real list_content_offset: 0
    property real page_height: 0
    // Raised after a row has written the menu's song and place to the host.
    signal song_menu_requested()
    // A song dragged by its grip onto the row at list position `target_row`;
    // `after` when it goes below that row's song.
    signal move_requested(string song_key, int target_row, bool after)
}
