import QtQuick
import Melvo

// Header of the individual files view: its title, the actions that add files
// or a folder and remove every individual file, a hint and a divider. It holds
// no data; each action is a call of the content host, whose handlers choose,
// import or ask for confirmation.
Item {
    id: header

    // The content host, read weakly: once it is gone the buttons do nothing.
    property MainContentHost host: null

    readonly property real row_height: Theme.px(38)
    // The gaps between the row's cells stay 8 px at every interface size.
    readonly property real row_spacing: 8
    readonly property real natural_title_width: title_label.implicitWidth
    // The title and every button are shown whole. While they all fit on one
    // row, the buttons sit at its right end; otherwise the title's row keeps
    // the last buttons that fit beside it and the others follow, in their
    // order, on the rows below, each row packed against the right end. Of
    // the ways to split them, the one with the fewest rows wins, and of
    // those the one that leaves the title the most alone, so the buttons
    // stay together.
    readonly property real row_gap: Theme.px(8)
    // The rows that buttons of these widths take when each row holds what
    // fits beside the ones before it.
    function flow_rows(widths: var, first: int, count: int): var {
        let rows = [];
        let current = [];
        let used = 0;
        for (let i = first; i < first + count; ++i) {
            if (current.length > 0 && used + row_spacing + widths[i] > width) {
                rows.push(current);
                current = [];
            }
            used = current.length === 0 ? widths[i] : used + row_spacing + widths[i];
            current.push(i);
        }
        if (current.length > 0)
            rows.push(current);
        return rows;
    }
    // Per button: [row, x].
    readonly property var placements: {
        const buttons = [add_files_button.width, add_folder_button.width, remove_all_button.natural_width];
        let best = null;
        let beside_title = natural_title_width;
        for (let first = buttons.length; first >= 0; --first) {
            if (first < buttons.length)
                beside_title += row_spacing + buttons[first];
            if (beside_title > width && first < buttons.length)
                break;
            const rows = [[...Array(buttons.length - first).keys()].map(k => first + k)]
                .concat(flow_rows(buttons, 0, first));
            if (best === null || rows.length < best.length)
                best = rows;
        }
        let result = [];
        for (let r = 0; r < best.length; ++r) {
            let right = width;
            for (let k = best[r].length - 1; k >= 0; --k) {
                const i = best[r][k];
                right -= buttons[i];
                result[i] = [r, right];
                right -= row_spacing;
            }
        }
        return result;
    }
    readonly property int row_count: 1 + Math.max(...placements.map(p => p[0]))
    function row_y(row: int): real {
        return row * (row_height + row_gap);
    }

    // The hint wraps and the buttons move to rows of their own, so the title
    // alone sets how narrow the header may get.
    implicitWidth: natural_title_width
    implicitHeight: action_row.height + Theme.px(8) + hint_label.height + Theme.px(8) + 1

    Item {
        id: action_row
        objectName: "action_row"
        width: header.width
        height: header.row_y(header.row_count - 1) + header.row_height

        Text {
            id: title_label
            objectName: "title_label"
            width: implicitWidth
            height: header.row_height
            text: qsTr("Archivos individuales")
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(23)
            font.weight: Font.Bold
            color: Theme.ink_8
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        HeaderActionButton {
            id: add_files_button
            objectName: "add_files_button"
            x: header.placements[0][1]
            y: header.row_y(header.placements[0][0])
            button_height: header.row_height
            icon: "music-plus"
            text: qsTr("Añadir archivos")
            onClicked: {
                if (header.host)
                    header.host.add_music_files()
            }
        }

        HeaderActionButton {
            id: add_folder_button
            objectName: "add_folder_button"
            x: header.placements[1][1]
            y: header.row_y(header.placements[1][0])
            button_height: header.row_height
            icon: "folder-plus"
            text: qsTr("Agregar carpeta")
            onClicked: {
                if (header.host)
                    header.host.add_music_folders()
            }
        }

        // Shorter than its neighbours and aligned with their top edges.
        HeaderActionButton {
            id: remove_all_button
            objectName: "remove_all_button"
            x: header.placements[2][1]
            y: header.row_y(header.placements[2][0])
            width: natural_width
            button_height: Theme.px(32)
            text: qsTr("Quitar todos")
            tooltip: qsTr("Retira los archivos individuales de la biblioteca y conserva los originales")
            onClicked: {
                if (header.host)
                    header.host.remove_all_individual_files()
            }
        }
    }

    Text {
        id: hint_label
        objectName: "hint_label"
        y: action_row.height + Theme.px(8)
        width: header.width
        text: qsTr("Pistas añadidas directamente, fuera de carpetas supervisadas.")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        objectName: "bottom_divider"
        y: hint_label.y + hint_label.height + Theme.px(8)
        width: header.width
        height: 1
        color: Theme.surface_4
    }
}
