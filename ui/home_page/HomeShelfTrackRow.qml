pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One song of the home song table: number, cover, title, artist and
// duration in the table's columns, then the favourite, queue and "more
// actions" buttons; the last opens a menu that plays the song. A double
// click plays the song; an unavailable song is dimmed and can only be
// (un)marked as favourite. The table gives it the song's values and
// answers its requests.
ActionButton {
    id: track

    property int row: 0
    property string title: ""
    property string artist: ""
    property string duration_text: ""
    property var cover: ""
    property bool is_favorite: false
    property bool unavailable: false
    // The song's library id; while it is 0 the row raises nothing.
    property double song_key: 0
    // The table's columns, their widths and which of them show.
    property var columns: []
    property var column_widths: []
    property var shown_columns: []

    signal play_track(double id)
    signal queue_track(double id)
    signal toggle_favourite_track(double id)

    function request(name: string) {
        if (song_key <= 0)
            return
        if (name === "play_track")
            play_track(song_key)
        else if (name === "queue_track")
            queue_track(song_key)
        else
            toggle_favourite_track(song_key)
    }

    // The row's "more actions" menu, made on its first opening: a menu for
    // each row of the home page, made with it, brought the controls'
    // templates into the window's start. Untyped for the same reason.
    property var actions_menu: null

    function open_actions_menu() {
        if (actions_menu === null) {
            actions_menu = Qt.createComponent("ShelfRowActionsPopup.qml").createObject(track, {
                objectName: "actions_menu",
                row_width: Qt.binding(() => track.width),
                unavailable: Qt.binding(() => track.unavailable)
            })
            actions_menu.play_requested.connect(() => track.request("play_track"))
        }
        // One menu per row: a second click opens it afresh.
        actions_menu.close()
        actions_menu.open()
    }

    readonly property color stripe: row % 2 === 0 ? "transparent" : Theme.surface_16

    height: Theme.px(49)
    radius: Theme.px(5)
    // The row's cells and buttons explain it; a double click plays it.
    has_tooltip: false
    accessible_name: title
    press_on_double_click: true
    button_enabled: !unavailable
    rest_fill: stripe
    hover_fill: Theme.surface_9
    disabled_fill: stripe
    onTriggered: request("play_track")

    Item {
        objectName: "content"
        anchors.fill: parent
        opacity: track.unavailable ? 0.45 : 1
        clip: true

        Rectangle {
            y: track.height - 1
            width: track.width
            height: 1
            color: Theme.surface_4
        }

        Row {
            id: cells
            x: Theme.px(6)
            y: 8
            height: track.height - 16

            Repeater {
                model: track.columns
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    readonly property int kind: Number(modelData.column_id)
                    visible: track.shown_columns[index] === true
                    width: track.column_widths[index] || 0
                    // Not the parent: a cell that is let go loses it first.
                    height: cells.height

                    TrackCoverTile {
                        objectName: "cover_tile"
                        visible: cell.kind === ColumnKind.Cover
                        image: cell.kind === ColumnKind.Cover ? track.cover : ""
                    }
                    Text {
                        objectName: "cell_text"
                        visible: cell.kind !== ColumnKind.Cover
                        width: Math.max(0, cell.width - (cell.kind > ColumnKind.Cover ? Theme.px(7) : 0))
                        height: cell.height
                        text: cell.kind === ColumnKind.Number ? String(track.row + 1)
                            : cell.kind === ColumnKind.Title ? track.title
                            : cell.kind === ColumnKind.Artist ? track.artist
                            : cell.kind === ColumnKind.Duration ? track.duration_text : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        // The title alone is larger and in the primary ink.
                        font.pixelSize: Theme.px(cell.kind === ColumnKind.Title ? 15 : 13)
                        color: cell.kind === ColumnKind.Title ? Theme.ink_5 : Theme.ink_10
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }

        Row {
            objectName: "actions"
            x: track.width - Theme.px(6) - width
            y: 8
            height: track.height - 16
            spacing: Theme.px(3)
            layoutDirection: Qt.LeftToRight

            RowIconButton {
                objectName: "favorite_button"
                y: (parent.height - height) / 2
                icon: "favorites"
                tooltip_text: track.is_favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
                // The favourite red has no theme slot of its own.
                icon_color: track.is_favorite ? "#E74655" : Theme.ink_3
                onClicked: track.request("toggle_favourite_track")
            }
            RowIconButton {
                objectName: "queue_button"
                y: (parent.height - height) / 2
                icon: "list-plus"
                tooltip_text: qsTr("Añadir a la cola")
                enabled_value: !track.unavailable
                onClicked: track.request("queue_track")
            }
            RowIconButton {
                objectName: "more_button"
                y: (parent.height - height) / 2
                icon: "more-horizontal"
                tooltip_text: qsTr("Más acciones")
                onClicked: track.open_actions_menu()
            }
        }
    }
}
