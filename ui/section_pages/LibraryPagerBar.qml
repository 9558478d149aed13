import QtQuick
import Melvo

// Strip below the library list: a line, the status text that counts what
// the view lists, the page buttons while the loaded window of rows does not
// cover the whole list, and the drop hint. Everything is read from the
// content host; the page buttons ask it for the neighbouring page.
Item {
    id: bar

    property MainContentHost host: null

    readonly property real s: Theme.scale
    readonly property int view_name: host ? host.content_view : -1
    readonly property int library_scope: host ? host.filter_category : FilterKind.Unfiltered
    readonly property int row_count: host ? host.row_count : 0
    readonly property real loaded_offset: host ? host.row_window_start : 0
    readonly property real loaded_count: host ? host.row_window_size : 0
    readonly property bool folders_view: view_name === ViewKey.Folders
    readonly property int selected_folder_count: host ? host.folder_selection_count : 0
    readonly property int selected_folder_song_count: host ? host.folder_selection_song_count : 0
    readonly property int folder_row_count: host && host.folder_list ? host.folder_list.length : 0
    // Carpetas' top level lists the music folders, all of them at once:
    // the song listing's row window behind it is not what it shows.
    readonly property bool folder_list_shown: folders_view && library_scope === FilterKind.Unfiltered
    readonly property bool has_previous_page: !folder_list_shown && loaded_offset > 0
    readonly property bool has_next_page: !folder_list_shown && loaded_offset + loaded_count < row_count
    // The card grid follows its own scrolling through the whole list; page
    // buttons would move the page under it.
    readonly property bool card_grid_shown: host !== null && host.category_overview_active
    // A list whose rows load as it scrolls (rows on demand) shows the whole
    // list at once: it has no pages to turn.
    readonly property bool rows_on_demand: host !== null && host.rows_on_demand
    readonly property bool navigation_shown: !card_grid_shown && !rows_on_demand && (has_previous_page || has_next_page)
    // Dragging music in is offered where dropped files land in the list.
    readonly property bool drop_hint_shown: host !== null && PlaylistPickerState.picker_playlist_id < 0
        && view_name !== ViewKey.Home && view_name !== ViewKey.Files && view_name !== ViewKey.Playlists

    readonly property string status_text: {
        if (folders_view && selected_folder_count > 0)
            return LabelTranslator.count_text(selected_folder_count, " carpeta seleccionada · ",
                                              " carpetas seleccionadas · ")
                + LabelTranslator.count_text(selected_folder_song_count, " canción", " canciones")
        if (folder_list_shown)
            return LabelTranslator.count_text(folder_row_count, " carpeta", " carpetas")
        const prefix = view_name === ViewKey.Songs && library_scope === FilterKind.Unfiltered ? qsTr("Biblioteca personal · ") : ""
        const words = view_name === ViewKey.Albums ? [" álbum", " álbumes"]
            : view_name === ViewKey.Artists ? [" artista", " artistas"]
            : view_name === ViewKey.Genres ? [" género", " géneros"]
            : view_name === ViewKey.Playlists && library_scope === FilterKind.Unfiltered ? [" PlayList", " PlayList"]
            : [" canción", " canciones"]
        return prefix + LabelTranslator.count_text(row_count, words[0], words[1])
    }

    function step(direction) {
        if (host)
            host.load_catalog_page(direction)
    }

    height: 38 * s

    Rectangle {
        objectName: "divider"
        width: bar.width
        height: 1
        color: Theme.surface_4
    }

    Item {
        id: row
        y: 1
        width: bar.width
        height: bar.navigation_shown ? 32 * bar.s : bar.height - 1
        readonly property real gap: 6 * bar.s
        readonly property real navigation_width: bar.navigation_shown ? 2 * 39 * bar.s + 8 : 0
        readonly property real room_for_hint: Math.max(24 * bar.s, Math.min(295 * bar.s,
            width - status_measure.advanceWidth - navigation_width - (bar.navigation_shown ? 2 : 1) * gap))
        // Where the hint needs two lines it takes them of even length, not
        // a line with its last word alone under it: its text is the
        // narrowest that still holds it in two lines, inside its cell.
        readonly property real hint_text_width: {
            const room = Math.max(room_for_hint - 21 * bar.s, 0)
            const whole = hint_font.advanceWidth(hint_text.text)
            if (whole <= room)
                return room
            const words = hint_text.text.split(" ")
            let least = whole
            for (let i = 1; i < words.length; ++i)
                least = Math.min(least, Math.max(hint_font.advanceWidth(words.slice(0, i).join(" ")),
                                                 hint_font.advanceWidth(words.slice(i).join(" "))))
            return least <= room ? Math.ceil(least) + 1 : room
        }
        // The hint wraps where its line does not fit; where even its lines
        // would not fit the bar's height, it gives way to the count and the
        // page buttons instead of being cut.
        readonly property bool hint_fits: hint_measure.implicitHeight <= height
        readonly property bool hint_shown: bar.drop_hint_shown && hint_fits
        readonly property real hint_width: hint_shown ? room_for_hint : 0
        readonly property real status_width: Math.max(0, width - navigation_width - hint_width
            - ((bar.navigation_shown ? 1 : 0) + (hint_shown ? 1 : 0)) * gap)

        // The status text's natural width, measured apart from the elided
        // line whose width depends on it.
        TextMetrics {
            id: status_measure
            font: status.font
            text: bar.status_text
        }

        FontMetrics {
            id: hint_font
            font: hint_text.font
        }

        Text {
            id: hint_measure
            visible: false
            width: row.hint_text_width
            text: hint_text.text
            font: hint_text.font
            wrapMode: hint_text.wrapMode
            lineHeight: hint_text.lineHeight
        }

        Text {
            id: status
            objectName: "status"
            width: row.status_width
            height: row.height
            text: bar.status_text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13 * bar.s
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            objectName: "navigation"
            visible: bar.navigation_shown
            x: row.status_width + row.gap
            width: row.navigation_width
            height: row.height
            spacing: 8
            PagerButton {
                objectName: "previous_page"
                icon: "chevron-left"
                label: qsTr("Página anterior")
                enabled_value: bar.has_previous_page
                onClicked: bar.step(-1)
            }
            PagerButton {
                objectName: "next_page"
                icon: "chevron-right"
                label: qsTr("Página siguiente")
                enabled_value: bar.has_next_page
                onClicked: bar.step(1)
            }
        }

        Item {
            id: hint
            objectName: "drop_hint"
            visible: row.hint_shown
            x: row.width - row.hint_width
            width: row.hint_width
            height: row.height
            Icon {
                y: (hint.height - height) / 2
                width: 16 * bar.s
                height: 16 * bar.s
                name: "mouse-pointer"
                color: Theme.muted_4
            }
            Text {
                id: hint_text
                objectName: "drop_hint_text"
                x: 21 * bar.s
                width: row.hint_text_width
                height: hint.height
                text: qsTr("También puedes arrastrar música aquí")
                // Beside a long count at the default window the hint has
                // less room than its line: it takes two lines, never an
                // ellipsis.
                wrapMode: Text.WordWrap
                lineHeight: 0.9
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 13 * bar.s
                color: Theme.muted_4
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
