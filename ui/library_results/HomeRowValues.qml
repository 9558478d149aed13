import QtQuick

// What the home page shows of one of the page's rows, taken from the row
// model's roles; it draws nothing.
Item {
    required property double song_key
    required property string title
    required property string artist
    required property string duration
    required property var cover
    required property bool favorite
    required property bool unavailable
}
