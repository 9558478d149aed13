import QtQuick
import Melvo

// What a playlist row shows: one wide button with the playlists icon and
// the playlist's name, centred as a pair, that opens it. It never takes
// keyboard focus.
IconLabelButton {
    id: button

    property string tooltip_text: ""

    signal clicked()

    height: Theme.px(58)
    radius: Theme.px(7)
    border.width: 1
    border.color: Theme.surface_5
    rest_fill: Theme.surface_16
    icon_name: "playlists"
    content_colour: Theme.ink_6
    icon_object_name: "playlist_icon"
    label_object_name: "playlist_label"
    tooltip: tooltip_text !== "" ? tooltip_text : label
    onTriggered: button.clicked()
}
