import QtQuick
import Melvo

// The player column: transport, now-playing texts, seek and volume, and the
// queue side panel. This is its interface towards the main window with a
// plain body; the full bar replaces the body.
Rectangle {
    id: bar

    property string status_text: ""
    property string title_text: ""
    property string artist_text: ""
    property string playlist_text: ""
    property string position_text: ""
    property string duration_text: ""
    property real duration_seconds: 0
    property real seek_value: 0
    property bool seek_dragging: false
    property bool seekable: false
    property bool track_loaded: false
    property bool playing: false
    property bool transport_locked: false
    property bool can_go_next: false
    property bool can_go_previous: false
    property bool shuffle: false
    property string repeat_status: ""
    property real volume: 0
    property bool volume_zero: false
    property string shortcut_play_pause: ""
    property string shortcut_previous: ""
    property string shortcut_next: ""
    property bool dark: false
    property int queue_length: 0
    property int queue_window_start: 0
    property int queue_anchor_row: 0
    property real queue_scroll: 0
    property var queue_titles: []
    property var queue_subtitles: []
    property var queue_durations: []
    property var queue_paths: []
    property var queue_covers: []
    property var queue_flags: []
    // Height of the visible part of the queue side panel's list.
    property real queue_visible_height: height / 2

    signal volume_requested(real fraction)
    signal repeat_clicked()
    signal next_clicked()
    signal playlist_link_clicked()
    signal queue_clicked()
    signal queue_scroll_requested(int rows)
    signal play_pause_clicked()
    signal queue_row_clicked(int position)
    signal previous_clicked()
    signal queue_item_moved(int direction, bool move)
    signal queue_row_removed(int position)
    signal queue_move_requested(string song_key, string neighbour_key, bool moving_down)
    signal volume_committed()
    signal seek_requested(real seconds)
    signal stop_clicked()
    signal mute_clicked()
    signal shuffle_clicked()
    // Two-way values edited by the bar.
    signal seek_dragging_edited(bool value)
    signal queue_scroll_edited(real value)
    signal dark_toggled(bool value)

    color: "#EAF0F8"
}
