import QtQuick

// Where the library rows lie, as the list page that holds them tells them:
// the list's width, the top of its visible area and its scroll offset, the
// page's height (a song menu is kept inside it), the song being dragged;
// and the rows' requests that need the whole list: open the song menu,
// drag a song to a new place. Rows hold this instead of the page itself:
// the page names the row type, and Qt cannot load two files that name each
// other.
QtObject {
    property real list_width: 0
    property real list_viewport_y: 0
    property real list_content_offset: 0
    property real page_height: 0
    // The song whose grip is being dragged; 0 while none is.
    property double dragged_key: 0
    // Raised after a row has written the menu's song and place to the host.
    signal song_menu_requested()
    // A song's grip dragged from the row at list position `row`, the pointer
    // now at `scene_y` (the window's coordinates); then released there, or
    // the drag given up (the press taken away).
    signal drag_moved(double song_key, string label, int row, real scene_y)
    signal drag_released(double song_key, int row, real scene_y)
    signal drag_cancelled()
}
