pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The "Mis PlayList" side panel of the playlists view: its title, a
// scrolling list of one page of the user's playlists (twelve at most, as
// the playlist logic pages them) and, while there is a page before or after
// this one, the page buttons. The page it shows lives in the host and in
// PlaylistPickerState, not here: its creator hands it the host and then
// runs `start_up`, so every new panel starts on the first page.
Rectangle {
    id: panel

    property MainContentHost host: null

    readonly property bool pager_shown: (host !== null && host.playlist_page_offset > 0)
        || PlaylistPickerState.many_playlists
    readonly property real padding: Theme.px(10)
    readonly property real spacing: Theme.px(6)
    readonly property real inner_width: Math.max(0, width - 2 * padding)
    readonly property real pager_height: pager_shown ? Theme.px(32) + spacing : 0

    // The first page of every playlist, with the switcher's search put
    // aside.
    function start_up() {
        if (host)
            host.clear_playlist_search()
        else
            PlaylistPickerState.refresh_playlists("", 0)
    }

    // A playlist opened from elsewhere while the panel shows (an imported
    // M3U file opens at once) is not on the page asked for before it
    // existed: the page where the panel stands is asked for again.
    function list_open_playlist() {
        if (!host || !host.playlist_open || host.shown_playlist_id < 0)
            return
        const rows = PlaylistPickerState.playlists || []
        for (let i = 0; i < rows.length; ++i) {
            if (Number(rows[i].id) === host.shown_playlist_id)
                return
        }
        host.turn_playlist_page(0)
    }

    Connections {
        target: panel.host
        function onShown_playlist_idChanged() { panel.list_open_playlist() }
        function onFilter_categoryChanged() { panel.list_open_playlist() }
    }

    color: Theme.surface_16
    border.width: 1
    border.color: Theme.surface_5
    radius: Theme.px(10)

    Text {
        id: title
        objectName: "panel_title"
        x: panel.padding
        y: panel.padding
        width: panel.inner_width
        height: Math.max(Theme.px(26), implicitHeight)
        text: qsTr("Mis PlayList")
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    PageScrollView {
        id: list
        objectName: "playlist_list"
        x: panel.padding
        y: title.y + title.height + panel.spacing
        width: panel.inner_width
        // The toolkit's least height of a scroll view, not scaled.
        height: Math.max(50, panel.height - panel.padding - panel.pager_height - y)
        spacing: panel.spacing
        // Shown whenever rows lie out of sight, not only while scrolling.
        vertical_bar.policy: contentHeight > height ? PlainScrollBar.AlwaysOn : PlainScrollBar.AlwaysOff
        Accessible.role: Accessible.List
        Accessible.name: title.text

        Repeater {
            model: PlaylistPickerState.playlists
            delegate: PlaylistPanelRow {
                required property var modelData
                required property int index
                objectName: "playlist_row_" + index
                width: list.width
                host: panel.host
                entry: modelData
            }
        }
    }

    Repeater {
        model: panel.pager_shown ? 1 : 0
        delegate: PlaylistPanelPager {
            objectName: "playlist_pager"
            x: panel.padding
            y: panel.height - panel.padding - height
            width: panel.inner_width
            host: panel.host
        }
    }
}
