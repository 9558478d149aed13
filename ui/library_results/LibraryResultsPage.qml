import QtQuick
import Melvo

// Header of the add-songs picker: the target playlist's title, the search
// field and the selection and summary rows. The songs to pick from are
// listed below it by the host.
Item {
    id: page

    // Two-way with the host's library search text.
    property string search_text: ""
    // The search field has the keyboard focus (the host mirrors it).
    readonly property bool search_focused: false

    signal search_edited(string text)

    anchors.fill: parent
}
