import QtQuick

// The content of the focus-mode window. This is its interface with the
// transport enable rules and a plain body; the full panel replaces the body.
Rectangle {
    id: panel

    property string title: ""
    property string artist: ""
    property string status_line: ""
    property string position_text: ""
    property string duration_text: ""
    property real duration_seconds: 0
    property bool seekable: false
    property bool playing: false
    property bool song_loaded: false
    property bool shuffle: false
    property bool awaiting_engine: false
    property bool next_available: false
    property bool previous_available: false
    property bool backdrop_present: false

    readonly property bool previous_enabled: previous_available && !awaiting_engine
    readonly property bool next_enabled: next_available && !awaiting_engine
    readonly property bool play_pause_enabled: !awaiting_engine
    readonly property bool shuffle_enabled: !awaiting_engine

    signal seek_requested(real seconds)
    signal previous_clicked()
    signal play_pause_clicked()
    signal next_clicked()
    signal shuffle_clicked()
    signal exit_clicked()

    color: "transparent"
}
