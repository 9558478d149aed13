import QtQuick
import Melvo

// The player column: now-playing texts, transport, seek and volume with
// their tooltips, and the playing-list row. The queue side panel is laid
// over it by the main window.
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

    readonly property bool repeat_one: repeat_status === "Repetir: pista"
    readonly property bool transport_busy: transport_locked
    readonly property string shuffle_tooltip: shuffle ? qsTr("Desactivar reproducción aleatoria")
                                                      : qsTr("Activar reproducción aleatoria")
    readonly property string previous_tooltip: qsTr("Canción anterior (") + shortcut_previous + ")"
    readonly property string play_pause_tooltip: (playing ? qsTr("Pausar") : qsTr("Reproducir"))
        + " (" + shortcut_play_pause + ")"
    readonly property string stop_tooltip: qsTr("Detener la canción")
    readonly property string next_tooltip: qsTr("Canción siguiente (") + shortcut_next + ")"
    readonly property string repeat_tooltip: repeat_one ? qsTr("Repetir pista (clic para desactivar)")
                                                        : qsTr("Repetición desactivada (clic para repetir pista)")
    readonly property string mute_tooltip: volume_zero ? qsTr("Activar sonido") : qsTr("Silenciar")
    // Half away from zero, as every shown percentage.
    readonly property string volume_text: Math.floor(Math.abs(volume) * 100 + 0.5) * (volume < 0 ? -1 : 1) + "%"

    color: Theme.transparent_mode ? "transparent" : Theme.surface_16

    Column {
        id: content
        x: Theme.px(20)
        y: Theme.px(20)
        width: bar.width - Theme.px(40)
        spacing: Theme.px(10)

        Text {
            objectName: "status_text"
            width: parent.width
            text: bar.status_text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(12))
            color: Theme.muted_3
            elide: Text.ElideRight
        }
        Text {
            objectName: "title_text"
            width: parent.width
            text: bar.title_text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(17))
            font.weight: Font.Bold
            color: Theme.ink_8
            elide: Text.ElideRight
        }
        Text {
            objectName: "artist_text"
            width: parent.width
            text: bar.artist_text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(13))
            color: Theme.muted_3
            elide: Text.ElideRight
        }

        PlayerSlider {
            id: seek_slider
            objectName: "seek_slider"
            width: parent.width
            minimum: 0
            maximum: Math.max(bar.duration_seconds, 0)
            value: bar.seek_value
            enabled: bar.seekable
            accessible_label: qsTr("Posición")
            onDraggingChanged: bar.seek_dragging_edited(dragging)
            onMoved: function(value) { bar.seek_requested(value) }
        }
        Item {
            width: parent.width
            height: Theme.px(16)
            Text {
                objectName: "position_text"
                text: bar.position_text
                font.pixelSize: Math.round(Theme.px(12))
                color: Theme.muted_3
            }
            Text {
                objectName: "duration_text"
                anchors.right: parent.right
                text: bar.duration_text
                font.pixelSize: Math.round(Theme.px(12))
                color: Theme.muted_3
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.px(8)
            PlayerBarButton {
                objectName: "shuffle_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(28); height: width
                icon_name: "shuffle"; icon_size: Theme.px(14)
                tooltip: bar.shuffle_tooltip
                enabled: !bar.transport_busy
                onClicked: bar.shuffle_clicked()
            }
            PlayerBarButton {
                objectName: "previous_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(28); height: width
                icon_name: "previous"
                tooltip: bar.previous_tooltip
                enabled: bar.can_go_previous && !bar.transport_busy
                onClicked: bar.previous_clicked()
            }
            PlayerBarButton {
                objectName: "play_pause_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(36); height: width
                primary: true
                icon_name: bar.playing ? "pause" : "play"
                tooltip: bar.play_pause_tooltip
                enabled: !bar.transport_busy
                onClicked: bar.play_pause_clicked()
            }
            PlayerBarButton {
                objectName: "stop_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(28); height: width
                icon_name: "stop"; icon_size: Theme.px(13)
                tooltip: bar.stop_tooltip
                enabled: bar.track_loaded && !bar.transport_busy
                onClicked: bar.stop_clicked()
            }
            PlayerBarButton {
                objectName: "next_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(28); height: width
                icon_name: "next"
                tooltip: bar.next_tooltip
                enabled: bar.can_go_next && !bar.transport_busy
                onClicked: bar.next_clicked()
            }
            PlayerBarButton {
                objectName: "repeat_control"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(28); height: width
                icon_name: bar.repeat_one ? "repeat-one" : "repeat"; icon_size: Theme.px(14)
                tooltip: bar.repeat_tooltip
                enabled: !bar.transport_busy
                onClicked: bar.repeat_clicked()
            }
        }

        Row {
            width: parent.width
            spacing: Theme.px(8)
            PlayerBarButton {
                objectName: "mute_control"
                width: Theme.px(28); height: Theme.px(26)
                icon_name: bar.volume_zero ? "volume-mute" : "volume"
                tooltip: bar.mute_tooltip
                onClicked: bar.mute_clicked()
            }
            PlayerSlider {
                id: volume_slider
                objectName: "volume_slider"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Theme.px(28 + 44) - 2 * parent.spacing
                minimum: 0
                maximum: 100
                value: bar.volume * 100
                accessible_label: qsTr("Volumen")
                // The slider works in per cent; the program takes 0..1.
                onMoved: function(value) { bar.volume_requested(Math.round(value) / 100) }
                onReleased: bar.volume_committed()
            }
            Text {
                objectName: "volume_text"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.px(44)
                text: bar.volume_text
                font.pixelSize: Math.round(Theme.px(13))
                color: Theme.muted_3
                horizontalAlignment: Text.AlignRight
            }
        }

        // The playing list: a link to the list or collection being played.
        Text {
            objectName: "playing_list_row"
            visible: bar.playlist_text !== ""
            width: parent.width
            text: bar.playlist_text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(12))
            color: Theme.accent
            elide: Text.ElideRight
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.playlist_link_clicked()
            }
        }
    }
}
