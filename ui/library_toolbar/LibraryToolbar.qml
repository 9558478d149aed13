pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The row of actions above the library views: the list picker at the left
// end, the other actions packed against the right end in slot order. Each
// action exists only while its condition on the host's state holds, and is
// created afresh each time it comes back (state that must survive, such as
// the armed history clearing, lives in the host).
Item {
    id: toolbar

    // Mirrors of the content host's state.
    property string content_view_name: ""
    property string filter_category: ""
    property string filter_label: ""
    property string shown_playlist_name: ""
    property string shown_folder_name: ""
    property bool results_page_shown: false
    property int row_count: 0
    property int folder_selection_count: 0
    property int playing_playlist_id: -1
    property int shown_playlist_id: -1
    property real content_width: 0
    property bool clear_history_armed: false
    property bool grid_view_shown: false
    property bool tree_view_shown: false

    signal open_list_picker()
    signal open_playing_playlist()
    signal play_collection()
    // The host opens its playlist dialog in "collection" mode with this name.
    signal save_as_playlist(string proposed_name)
    signal play_selected_folders()
    signal clear_history()
    signal set_clear_history_armed(bool armed)
    signal toggle_grid_view()
    signal set_tree_view(bool shown)
    signal add_music_files()
    signal add_music_folders()

    readonly property real row_width: Math.max(0, content_width - 2 * Theme.px(36))
    readonly property real spacing: Theme.px(8)
    readonly property bool playable_filter: filter_category === "Fuente" || filter_category === "Directorio"
                                            || filter_category === "Géneros"
    readonly property bool songs_view: content_view_name === "Canciones"
    readonly property bool folders_view: content_view_name === "Carpetas"

    // Slot conditions, in slot order.
    readonly property var slot_conditions: [
        (songs_view || (folders_view && filter_category !== "")) && !results_page_shown,
        songs_view && playing_playlist_id >= 0 && !results_page_shown
            && (filter_category !== "Lista" || playing_playlist_id !== shown_playlist_id),
        songs_view && filter_category === "Lista" && !results_page_shown,
        playable_filter && row_count > 0,
        playable_filter && row_count > 0,
        folders_view && folder_selection_count > 0,
        content_view_name === "Favoritos" && row_count > 0,
        content_view_name === "Recientes" && row_count > 0,
        content_view_name === "Álbumes" || content_view_name === "Artistas" || content_view_name === "Géneros",
        songs_view,
        folders_view && filter_category === "",
        folders_view
    ]

    // The add pair stretches between 84 px (scaled) and the room its full
    // texts need (at least 332 px) over what the fixed cells and the gaps
    // leave; the spacer takes the rest.
    readonly property real fixed_cells_width: {
        const picker = picker_slot.count > 0 ? picker_slot.itemAt(0) : null;
        let sum = picker ? picker.width : 0;
        let cells = picker ? 2 : 1;
        for (let i = 0; i < right_row.children.length; ++i) {
            const cell = right_row.children[i];
            if (!cell.objectName.startsWith("slot_"))
                continue;
            ++cells;
            if (cell.objectName !== "slot_9")
                sum += cell.width;
        }
        return sum + (cells - 1) * spacing;
    }
    readonly property real add_pair_full_width: {
        for (let i = 0; i < right_row.children.length; ++i) {
            const cell = right_row.children[i];
            if (cell.objectName === "slot_9")
                return Math.max(Theme.px(332), (cell as AddMusicButton).full_width);
        }
        return Theme.px(332);
    }
    readonly property real add_cell_width: Math.min(add_pair_full_width,
                                                    Math.max(Theme.px(84), row_width - fixed_cells_width))

    x: Theme.px(36)
    width: row_width
    height: Theme.px(46)
    implicitWidth: row_width
    implicitHeight: height

    // The colour with its alpha replaced, so what lies behind shows through.
    function with_alpha(colour: color, alpha: real): color {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha);
    }

    Repeater {
        id: picker_slot
        model: toolbar.slot_conditions[0] ? 1 : 0
        delegate: LibraryListPicker {
            objectName: "slot_0"
            row_width: toolbar.row_width
            filter_category: toolbar.filter_category
            shown_playlist_name: toolbar.shown_playlist_name
            shown_folder_name: toolbar.shown_folder_name
            filter_label: toolbar.filter_label
            onClicked: toolbar.open_list_picker()
        }
    }

    Row {
        id: right_row
        objectName: "right_row"
        anchors.right: parent.right
        spacing: toolbar.spacing
        layoutDirection: Qt.LeftToRight

        Repeater {
            model: toolbar.slot_conditions[1] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_1"
                label: qsTr("PlayList que suena")
                button_height: Theme.px(32)
                onClicked: toolbar.open_playing_playlist()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[2] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_2"
                label: qsTr("Reproducir PlayList")
                icon_name: "play"
                button_height: Theme.px(32)
                onClicked: toolbar.play_collection()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[3] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_3"
                label: qsTr("Reproducir todo")
                icon_name: "play"
                onClicked: toolbar.play_collection()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[4] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_4"
                label: qsTr("Guardar como PlayList")
                icon_name: "playlists"
                onClicked: toolbar.save_as_playlist(toolbar.filter_category === "Directorio"
                                                    ? toolbar.shown_folder_name : toolbar.filter_label)
            }
        }
        Repeater {
            model: toolbar.slot_conditions[5] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_5"
                label: qsTr("Reproducir selección")
                icon_name: "play"
                onClicked: toolbar.play_selected_folders()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[6] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_6"
                label: qsTr("Reproducir todos")
                icon_name: "play"
                idle_fill: toolbar.with_alpha(Theme.surface_15, 0.55)
                content_color: Theme.tint_4
                onClicked: toolbar.play_collection()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[7] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_7"
                label: toolbar.clear_history_armed ? qsTr("Confirmar borrado") : qsTr("Borrar historial")
                icon_name: "trash"
                idle_fill: toolbar.with_alpha(Theme.surface_15, 0.45)
                content_color: Theme.tint_4
                onClicked: {
                    const armed = toolbar.clear_history_armed;
                    if (armed)
                        toolbar.clear_history();
                    toolbar.set_clear_history_armed(!armed);
                }
            }
        }
        Repeater {
            model: toolbar.slot_conditions[8] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_8"
                label: toolbar.grid_view_shown ? qsTr("Vista de lista") : qsTr("Vista cuadrícula")
                content_color: Theme.tint_4
                minimum_width: Theme.px(126)
                onClicked: toolbar.toggle_grid_view()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[9] ? 1 : 0
            delegate: AddMusicButton {
                objectName: "slot_9"
                available_width: toolbar.add_cell_width
                // Its width can settle while the row is placing its cells (its
                // labels are measured after it is made); place them again then.
                onWidthChanged: right_row.forceLayout()
                onAdd_music: toolbar.add_music_files()
                onAdd_folder: toolbar.add_music_folders()
            }
        }
        Repeater {
            model: toolbar.slot_conditions[10] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_10"
                label: toolbar.tree_view_shown ? qsTr("Vista de lista") : qsTr("Vista árbol")
                onClicked: toolbar.set_tree_view(!toolbar.tree_view_shown)
            }
        }
        Repeater {
            model: toolbar.slot_conditions[11] ? 1 : 0
            delegate: LibraryActionButton {
                objectName: "slot_11"
                label: qsTr("Añadir carpeta")
                icon_name: "folder-plus"
                content_color: Theme.tint_4
                minimum_width: Theme.px(152)
                onClicked: toolbar.add_music_folders()
            }
        }
    }
}
