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
    property int content_view: -1
    property int filter_category: FilterKind.Unfiltered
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
    readonly property bool playable_filter: filter_category === FilterKind.Source || filter_category === FilterKind.Directory
                                            || filter_category === FilterKind.Genres
    readonly property bool songs_view: content_view === ViewKey.Songs
    readonly property bool folders_view: content_view === ViewKey.Folders

    // Slot conditions, in slot order.
    readonly property var slot_conditions: [
        (songs_view || (folders_view && filter_category !== FilterKind.Unfiltered)) && !results_page_shown,
        songs_view && playing_playlist_id >= 0 && !results_page_shown
            && (filter_category !== FilterKind.Playlist || playing_playlist_id !== shown_playlist_id),
        songs_view && filter_category === FilterKind.Playlist && !results_page_shown,
        playable_filter && row_count > 0,
        playable_filter && row_count > 0,
        folders_view && folder_selection_count > 0,
        content_view === ViewKey.Favorites && row_count > 0,
        content_view === ViewKey.Recent && row_count > 0,
        content_view === ViewKey.Albums || content_view === ViewKey.Artists || content_view === ViewKey.Genres,
        songs_view,
        folders_view && filter_category === FilterKind.Unfiltered,
        folders_view
    ]

    readonly property real picker_floor_width: picker_slot.count > 0
                                               ? (picker_slot.itemAt(0) as LibraryListPicker)?.floor_width ?? 0 : 0
    readonly property real line_height: Theme.px(46)
    // The actions right of the spacer, in slot order, grouped into lines.
    // While the narrowest picker (if any) and the actions (the add pair at
    // its smallest cell) share one line, that is the only line; otherwise the
    // actions move below the picker rather than cover it, and take as many
    // lines of their own as their whole texts need, each packed to the right.
    readonly property var action_lines: {
        let cells = [];
        let total = 0;
        for (let i = 0; i < right_row.children.length; ++i) {
            const cell = right_row.children[i];
            if (!cell.objectName.startsWith("slot_"))
                continue;
            const least = cell.objectName === "slot_9" ? Theme.px(84) : cell.width;
            total += (cells.length > 0 ? spacing : 0) + least;
            cells.push({ item: cell, least: least });
        }
        if (cells.length === 0)
            return { wrapped: false, first_line: 0, lines: [] };
        const beside = picker_slot.count > 0 ? picker_floor_width + 2 * spacing : 0;
        if (beside + total <= row_width + 0.01)
            return { wrapped: false, first_line: 0, lines: [cells] };
        let lines = [];
        let line = [];
        let used = 0;
        for (const cell of cells) {
            if (line.length > 0 && used + spacing + cell.least > row_width + 0.01) {
                lines.push(line);
                line = [];
                used = 0;
            }
            used += (line.length > 0 ? spacing : 0) + cell.least;
            line.push(cell);
        }
        lines.push(line);
        // Without a picker the first line is free for actions.
        return { wrapped: true, first_line: picker_slot.count > 0 ? 1 : 0, lines: lines };
    }
    readonly property bool wrapped: action_lines.wrapped

    // The add pair stretches between 84 px (scaled) and the room its full
    // texts need (at least 332 px) over what the other cells and the gaps on
    // its line leave; the spacer takes the rest.
    readonly property real fixed_cells_width: {
        const picker = picker_slot.count > 0 && !wrapped ? picker_slot.itemAt(0) : null;
        let sum = picker ? picker.width : 0;
        // The spacer shares the line with the picker; a wrapped line has neither.
        let cells = picker ? 2 : wrapped ? 0 : 1;
        for (const line of action_lines.lines) {
            if (!line.some(cell => cell.item.objectName === "slot_9"))
                continue;
            for (const cell of line) {
                ++cells;
                if (cell.item.objectName !== "slot_9")
                    sum += cell.item.width;
            }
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

    onAction_linesChanged: place_actions()

    // Packs each line against the right edge, in slot order; wrapped lines
    // start below the picker's line, if there is a picker.
    function place_actions() {
        const lines = action_lines.lines;
        for (let l = 0; l < lines.length; ++l) {
            let x = row_width;
            // Read from the lines themselves: `wrapped` may not have caught up yet.
            const y = (action_lines.first_line + l) * line_height;
            for (let i = lines[l].length - 1; i >= 0; --i) {
                const item = lines[l][i].item;
                x -= item.width;
                item.x = x;
                item.y = y;
                x -= spacing;
            }
        }
    }

    x: Theme.px(36)
    width: row_width
    height: Math.max(1, action_lines.first_line + action_lines.lines.length) * line_height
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
            room_width: toolbar.wrapped || toolbar.action_lines.lines.length === 0 ? toolbar.row_width
                        : toolbar.row_width - 2 * toolbar.spacing - toolbar.action_lines.lines[0].reduce(
                              (sum, cell) => sum + cell.least, (toolbar.action_lines.lines[0].length - 1) * toolbar.spacing)
            filter_category: toolbar.filter_category
            shown_playlist_name: toolbar.shown_playlist_name
            shown_folder_name: toolbar.shown_folder_name
            filter_label: toolbar.filter_label
            onClicked: toolbar.open_list_picker()
        }
    }

    Item {
        id: right_row
        objectName: "right_row"
        width: toolbar.row_width
        height: toolbar.height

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
                onClicked: toolbar.save_as_playlist(toolbar.filter_category === FilterKind.Directory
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
                // Its width settles after the lines are made (its labels are
                // measured after it is made); place the cells again then.
                onWidthChanged: toolbar.place_actions()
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
