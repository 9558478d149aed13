import QtQuick
import Melvo

// Names the list that the songs view shows, between a playlists icon and a
// chevron; a click asks for the playlist switcher.
Item {
    id: picker

    property real row_width: 0
    property int filter_category: FilterKind.Unfiltered
    property string shown_playlist_name: ""
    property string shown_folder_name: ""
    property string filter_label: ""
    readonly property bool hovered: frame.hovered

    signal clicked()

    // Host names are shown as they are; only the fallback is translated.
    readonly property string label: filter_category === FilterKind.Playlist ? shown_playlist_name
                                  : filter_category === FilterKind.Directory ? shown_folder_name
                                  : filter_label !== "" ? filter_label
                                  : qsTr("Toda mi música")
    readonly property real inner_padding: Theme.px(12)
    readonly property real inner_spacing: label !== "" ? Theme.px(6) : 0
    readonly property real icon_size: Theme.px(19)
    readonly property real label_width: Math.max(0, width - 2 * inner_padding - 2 * icon_size - 2 * inner_spacing)

    // The room the toolbar's other actions leave it; it gives way to them.
    property real room_width: Infinity

    // Never narrower than its own text "Toda mi música". Names of playlists
    // and folders are cut with an ellipsis (whole in the tooltip), so with
    // such a name it narrows down to a few letters when the actions need it.
    readonly property real own_text_width: 2 * inner_padding + 2 * icon_size + 2 * Theme.px(6) + own_text.implicitWidth
    readonly property bool shows_own_text: filter_category !== FilterKind.Playlist && filter_category !== FilterKind.Directory
                                           && filter_label === ""
    readonly property real floor_width: shows_own_text ? own_text_width
                                      : 2 * inner_padding + 2 * icon_size + 2 * Theme.px(6) + Theme.px(48)

    width: Math.max(floor_width, Math.min(Math.max(0, Math.min(0.4 * row_width, Theme.px(246)), own_text_width),
                                          room_width))
    height: Theme.px(38)
    activeFocusOnTab: false

    ActionButton {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        radius: Theme.px(9)
        border.width: 1
        border.color: Theme.accent_glow
        rest_fill: Theme.surface_10
        tooltip: picker.label
        onTriggered: picker.clicked()

        Icon {
            objectName: "leading_icon"
            name: "playlists"
            color: Theme.tint_5
            x: picker.inner_padding
            width: picker.icon_size
            height: picker.icon_size
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            id: own_text
            visible: false
            text: qsTr("Toda mi música")
            font: label_text.font
        }

        Text {
            id: label_text
            objectName: "label"
            x: picker.inner_padding + picker.icon_size + picker.inner_spacing
            width: picker.label_width
            height: parent.height
            text: picker.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(15) - Theme.px(1)
            font.weight: Font.DemiBold
            color: Theme.tint_5
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Icon {
            objectName: "trailing_icon"
            name: "chevron-down"
            color: Theme.tint_5
            x: picker.width - picker.inner_padding - picker.icon_size
            width: picker.icon_size
            height: picker.icon_size
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
