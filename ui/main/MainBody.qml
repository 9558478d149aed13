import QtQuick
import Melvo

// The navigation sidebar: seven view entries in a scrollable column, the
// update banner slot, the support entry and the version label. An entry
// only asks for its view; the highlight follows `current_view`.
Item {
    id: body

    property int current_view: -1
    property bool window_maximized: false
    property real sidebar_height: height
    property string version_text: ""
    property real ui_scale: 1
    property bool transparent_theme: false
    property bool banner_visible: false
    property real banner_height: 0
    // The window has a donation page to offer; a build without one shows
    // no support entry.
    property bool support_available: false

    signal open_view(int view)

    // The support entry is the one entry that takes the keyboard focus. On
    // a view change other than to its own it lets go of a focus it holds,
    // or its ring would stay beside the highlight of the view shown and it
    // would take the Return meant for the list.
    onCurrent_viewChanged: {
        if (support_entry.activeFocus && current_view !== ViewKey.Support)
            support_entry.focus = false
    }

    readonly property real entry_height: 44 * ui_scale
    readonly property real column_height: 7 * entry_height + 6 * entry_gap
    readonly property real inner_width: Math.max(0, 212 * ui_scale - 2 * 8 * ui_scale)
    readonly property real version_reserve: version_text !== "" ? 24 * ui_scale : 0
    readonly property real support_y: sidebar_height - 8 * ui_scale - 38 * ui_scale - version_reserve
    // The card is never shorter than its texts need: a long message makes
    // it taller than the state's own height.
    readonly property real banner_shown_height: banner_visible
        ? Math.max(banner_height, banner_slot.item ? (banner_slot.item as Item).implicitHeight : 0) : 0
    readonly property real banner_reserve: banner_visible ? banner_shown_height + 8 * ui_scale : 0
    readonly property real room: Math.max(0, support_y - 2 * 8 * ui_scale - banner_reserve)
    // The entries close up (down to 2 px apart) before the column has to
    // scroll, so a banner does not hide the last entry at the window's
    // usual height.
    readonly property real entry_gap: Math.max(2 * ui_scale, Math.min(10 * ui_scale, (room - 7 * entry_height) / 6))

    // The colour the transparent look's gradient starts with.
    readonly property color top_fill: Theme.transparent_mode ? Theme.transparent_top : Theme.window_background

    Item {
        id: background
        objectName: "sidebar_background"
        anchors.fill: parent

        // Only the bottom-left corner is rounded: the fill runs one radius
        // past the top and the right edges, which the clip cuts off square.
        // (Square patches laid over the other corners doubled the
        // transparent look's tint there.)
        Item {
            anchors.fill: parent
            clip: fill.radius > 0
            Rectangle {
                id: fill
                objectName: "sidebar_fill"
                y: -radius
                width: parent.width + radius
                height: parent.height + radius
                // A rectangle with no colour draws no gradient either (Qt
                // 6.4): the gradient's own top colour stands for it.
                color: body.top_fill
                gradient: Theme.window_background_gradient
                radius: body.window_maximized ? 0 : 12 * body.ui_scale
            }
        }

        Loader {
            objectName: "sidebar_edge"
            active: body.transparent_theme
            x: 212 * body.ui_scale - 1
            y: 0
            width: 1
            height: body.sidebar_height
            sourceComponent: Rectangle {
                color: Qt.rgba(0xC7 / 255, 0xD9 / 255, 0xFF / 255, 117 / 255)
            }
        }

        Flickable {
            id: scroll_area
            objectName: "sidebar_scroll"
            x: 8 * body.ui_scale
            y: 8 * body.ui_scale
            width: body.inner_width
            height: body.room
            contentWidth: body.inner_width
            contentHeight: body.column_height
            interactive: body.room < body.column_height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                spacing: body.entry_gap

                OpenViewButton {
                    objectName: "entry_0"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "home"
                    label: qsTr("Mi música")
                    active: body.current_view === ViewKey.Home
                    onClicked: body.open_view(ViewKey.Home)
                }

                OpenViewButton {
                    objectName: "entry_1"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "songs"
                    label: qsTr("Canciones")
                    active: body.current_view === ViewKey.Songs
                    onClicked: body.open_view(ViewKey.Songs)
                }

                OpenViewButton {
                    objectName: "entry_2"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "recent"
                    label: qsTr("Recientes")
                    active: body.current_view === ViewKey.Recent
                    onClicked: body.open_view(ViewKey.Recent)
                }

                OpenViewButton {
                    objectName: "entry_3"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "favorites"
                    label: qsTr("Favoritos")
                    active: body.current_view === ViewKey.Favorites
                    onClicked: body.open_view(ViewKey.Favorites)
                }

                OpenViewButton {
                    objectName: "entry_4"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "files"
                    label: qsTr("Archivos")
                    active: body.current_view === ViewKey.Files
                    onClicked: body.open_view(ViewKey.Files)
                }

                OpenViewButton {
                    objectName: "entry_5"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "playlists"
                    label: qsTr("PlayList")
                    active: body.current_view === ViewKey.Playlists
                    onClicked: body.open_view(ViewKey.Playlists)
                }

                OpenViewButton {
                    objectName: "entry_6"
                    width: body.inner_width
                    height: body.entry_height
                    ui_scale: body.ui_scale
                    icon_name: "settings"
                    label: qsTr("Ajustes")
                    active: body.current_view === ViewKey.Settings
                    onClicked: body.open_view(ViewKey.Settings)
                }
            }
        }

        Loader {
            id: banner_slot
            objectName: "banner_slot"
            active: body.banner_visible
            x: 8 * body.ui_scale
            y: body.support_y - body.banner_shown_height - 8 * body.ui_scale
            width: Math.max(0, 212 * body.ui_scale - 2 * 8 * body.ui_scale)
            height: body.banner_shown_height
            // Read from its file when an update is first offered.
            source: "../titlebar/UpdateBanner.qml"
        }

        OpenViewButton {
            id: support_entry
            objectName: "entry_support"
            visible: body.support_available
            x: 8 * body.ui_scale
            y: body.support_y
            width: Math.max(0, 212 - 2 * 8) * body.ui_scale
            height: 38 * body.ui_scale
            ui_scale: body.ui_scale
            icon_size: 20
            icon_name: "heart-support"
            label: qsTr("Apoyar a Melvo")
            active: body.current_view === ViewKey.Support
            activeFocusOnTab: true
            onClicked: body.open_view(ViewKey.Support)
        }

        Loader {
            objectName: "version_label"
            active: body.version_text !== ""
            x: 8 * body.ui_scale
            y: body.support_y + 38 * body.ui_scale
            width: Math.max(0, 212 * body.ui_scale - 2 * 8 * body.ui_scale)
            height: body.version_reserve
            onLoaded: {
                item.text = Qt.binding(() => "v" + body.version_text)
                item.font.pixelSize = Qt.binding(() => 11 * body.ui_scale)
            }
            sourceComponent: Text {
                textFormat: Text.PlainText
                color: Theme.ink_9
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
