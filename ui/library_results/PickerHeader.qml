pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The top of the add-songs picker: the playlist songs are being added to, the
// search field over the songs below, the selection row and the counter row.
// The four buttons only call the picker global; their effects come back
// through its counts and the page's own existence.
Item {
    id: header

    // The host's library search text, shown in the field.
    property string search_text: ""
    readonly property bool field_focused: field.activeFocus

    // The user changed the field's text.
    signal search_typed(string text)

    readonly property real spacing: Theme.px(5)
    readonly property real row_spacing: Theme.px(8)
    readonly property real button_height: Theme.px(32)

    implicitHeight: summary_row.y + summary_row.height

    Text {
        id: title_label
        objectName: "title_label"
        width: header.width
        text: qsTr("Añadir canciones a ") + PlaylistPickerState.picker_playlist_name
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        wrapMode: Text.NoWrap
        // A long playlist name is cut at the page's edge, whole in the
        // tooltip.
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        WholeTextTooltip {
            shown: title_label
            area_name: "title_tooltip"
        }
    }

    TextField {
        id: field
        objectName: "search_field"
        y: title_label.height + header.spacing
        // The standard field's own floor of 160 x 32 does not scale.
        width: Math.max(header.width, 160, implicitBackgroundWidth)
        height: Math.max(implicitHeight, 32)
        text: header.search_text
        placeholderText: qsTr("Buscar título, artista, álbum o carpeta…")
        // The window's text size at the interface size, like the rows below.
        font.pixelSize: Theme.px(13)
        onTextEdited: header.search_typed(text)
    }

    // A text followed by two buttons at the right end. On one line while
    // the whole text and both buttons fit; otherwise the text takes the
    // row's width (wrapping when it must) and the buttons follow under it at
    // the right end, one under the other when they do not fit side by side.
    // Nothing is cut and nothing lies over anything else.
    component ActionRow: Item {
        // Inline rows reach the header through their own properties.
        required property real row_spacing
        required property real button_height
        id: row
        property string caption_name: ""
        property string caption_text: ""
        property color caption_colour: Theme.ink_7
        property string first_name: ""
        property string first_label: ""
        property string second_name: ""
        property string second_label: ""
        signal first_clicked()
        signal second_clicked()

        readonly property real buttons_width: first_button.width + row_spacing + second_button.width
        readonly property bool one_line: Math.ceil(caption_metrics.advanceWidth) + row_spacing + buttons_width
                                         <= width
        readonly property bool buttons_side_by_side: buttons_width <= width
        readonly property real line_height: Math.max(button_height, caption_line.height)
        readonly property real buttons_y: one_line ? 0 : caption_label.implicitHeight + row_spacing

        height: one_line ? line_height
            : buttons_y + (buttons_side_by_side ? button_height : 2 * button_height + row_spacing)

        TextMetrics {
            id: caption_metrics
            text: row.caption_text
            font: caption_label.font
        }
        FontMetrics {
            id: caption_line
            font: caption_label.font
        }
        Text {
            id: caption_label
            objectName: row.caption_name
            text: row.caption_text
            color: row.caption_colour
            width: row.one_line ? Math.max(0, row.width - row.buttons_width - row.row_spacing) : row.width
            height: row.one_line ? row.line_height : implicitHeight
            textFormat: Text.PlainText
            // The window's text size at the interface size, so the text
            // grows with the buttons beside it.
            font.pixelSize: Theme.px(13)
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        HeaderActionButton {
            id: first_button
            objectName: row.first_name
            x: row.one_line ? caption_label.width + row.row_spacing
               : row.buttons_side_by_side ? row.width - row.buttons_width : Math.max(0, row.width - width)
            y: row.buttons_y
            button_height: row.button_height
            text: row.first_label
            onClicked: row.first_clicked()
        }
        HeaderActionButton {
            id: second_button
            objectName: row.second_name
            x: row.buttons_side_by_side ? first_button.x + first_button.width + row.row_spacing
               : Math.max(0, row.width - width)
            y: row.buttons_side_by_side ? row.buttons_y : row.buttons_y + row.button_height + row.row_spacing
            button_height: row.button_height
            text: row.second_label
            onClicked: row.second_clicked()
        }
    }

    ActionRow {
        id: selection_row
        objectName: "selection_row"
        width: header.width
        row_spacing: header.row_spacing
        button_height: header.button_height
        y: field.y + field.height + header.spacing
        caption_name: "grouping_label"
        caption_text: qsTr("Agrupar por carpetas")
        caption_colour: Theme.muted_3
        first_name: "select_all_button"
        second_name: "clear_selection_button"
        first_label: qsTr("Seleccionar todas las coincidencias")
        second_label: qsTr("Limpiar selección")
        // The query is the search text at the moment of the click.
        onFirst_clicked: PlaylistPickerState.pick_all_matches(true, header.search_text)
        onSecond_clicked: PlaylistPickerState.pick_all_matches(false, "")
    }

    ActionRow {
        id: summary_row
        objectName: "summary_row"
        width: header.width
        row_spacing: header.row_spacing
        button_height: header.button_height
        y: selection_row.y + selection_row.height + header.spacing
        caption_name: "counter_label"
        caption_text: LabelTranslator.count_text(PlaylistPickerState.picked_track_count, " canción · ", " canciones · ")
                      + LabelTranslator.count_text(PlaylistPickerState.picked_folder_count, " carpeta seleccionada",
                                                   " carpetas seleccionadas")
        caption_colour: Theme.ink_4
        first_name: "cancel_button"
        second_name: "add_selection_button"
        first_label: qsTr("Cancelar")
        second_label: qsTr("Añadir selección")
        onFirst_clicked: PlaylistPickerState.add_picked(false)
        onSecond_clicked: PlaylistPickerState.add_picked(true)
    }

    // Escape leaves the picker as its "Cancelar" does. It lives here, in
    // the header read while picking, not in the page the window starts
    // with.
    EscapeCloses {
        open: true
        onClose_requested: PlaylistPickerState.add_picked(false)
    }
}
