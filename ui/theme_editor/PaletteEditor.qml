pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The custom palette: one colour field per area of the window (sidebar,
// library, player, queue, controls) and "Guardar tema", which hands the five
// texts to the gallery as typed; the settings side checks them and answers
// with its message. While a custom palette is in use, "Restaurar paleta"
// beside it goes back to the look's own palette. The editor keeps nothing:
// the fields start from the saved palette, or from the look's own one while
// no custom palette is in use, and what is typed lives in the fields.
Item {
    id: editor

    // The gallery's values.
    property real content_width: 0
    property bool custom_palette_active: false
    property var palette_texts: []

    // Passed on by the gallery.
    signal save_palette(string sidebar, string library, string player, string queue, string controls)
    signal action(int action)
    readonly property string save_label: qsTr("Guardar tema")
    readonly property string reset_label: qsTr("Restaurar paleta")
    readonly property var row_labels: [qsTr("Barra lateral"), qsTr("Biblioteca"), qsTr("Reproductor"), qsTr("Cola"),
                                       qsTr("Controles")]
    // Lengths that stay the same at every interface size.
    readonly property real inset: 8
    readonly property real inner_width: content_width - 2 * inset
    readonly property real row_height: Theme.px(37)
    readonly property real spacing: Theme.px(6)
    readonly property real button_row_height: Theme.px(32) + 2 * inset
    readonly property bool shows_reset: custom_palette_active

    implicitWidth: content_width
    implicitHeight: 2 * inset + heading.implicitHeight + 6 * spacing + 5 * row_height + button_row_height

    // The text that row `index` starts from.
    function row_text(index: int): string {
        if (custom_palette_active) {
            const text = palette_texts ? palette_texts[index] : undefined
            return text === undefined || text === null ? "" : String(text)
        }
        const colour = PaletteTools.default_palette[index]
        return colour === undefined ? "" : PaletteTools.color_hex(colour)
    }

    // A colour picker of one of the rows is open: Escape is its, not the
    // editor's.
    readonly property bool picker_open: {
        for (let i = 0; i < rows.count; ++i) {
            const field = rows.itemAt(i) as ColorPickerField
            if (field !== null && field.picker_popup !== null)
                return true
        }
        return false
    }

    function row(index: int): ColorPickerField {
        return rows.itemAt(index) as ColorPickerField
    }

    function save() {
        const texts = []
        for (let i = 0; i < 5; ++i)
            texts.push(row(i) ? row(i).hex_text : "")
        save_palette(texts[0], texts[1], texts[2], texts[3], texts[4])
    }

    function reset_palette() {
        action(SettingsAction.ThemeDefault)
    }

    Text {
        id: heading
        objectName: "palette_heading"
        x: editor.inset
        y: editor.inset
        width: editor.inner_width
        text: qsTr("Color de acento por componente (#RRGGBB)")
        font.pixelSize: Theme.px(15)
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        id: rows
        model: 5
        delegate: ColorPickerField {
            required property int index
            objectName: "palette_row_" + index
            x: editor.inset
            y: heading.y + heading.implicitHeight + editor.spacing + index * (editor.row_height + editor.spacing)
            width: editor.inner_width
            height: editor.row_height
            label: editor.row_labels[index]
            hex_value: editor.row_text(index)
            fallback_color: PaletteTools.default_palette[index] ?? "transparent"
        }
    }

    // The buttons start from their own widths and share what is left of the
    // row equally; a lone save button fills it.
    Item {
        id: button_row
        objectName: "palette_button_row"
        x: editor.inset
        y: heading.y + heading.implicitHeight + editor.spacing + 5 * (editor.row_height + editor.spacing)
        width: editor.inner_width
        height: editor.button_row_height

        readonly property real room: Math.max(width - 2 * editor.inset - (editor.shows_reset ? editor.inset : 0), 0)
        readonly property var widths: {
            const needs = editor.shows_reset ? [save_button.natural_width, Math.ceil(reset_metrics.advanceWidth) + 2 * Theme.px(10)]
                                             : [save_button.natural_width]
            let total = 0
            for (const need of needs)
                total += need
            const extra = (room - total) / needs.length
            return needs.map(need => Math.max(need + extra, Theme.px(20)))
        }

        ThemeTextButton {
            id: save_button
            objectName: "save_palette_button"
            x: editor.inset
            y: editor.inset
            width: button_row.widths[0]
            text: editor.save_label
            onClicked: editor.save()
        }

        // The reset button's width is known before it exists.
        TextMetrics {
            id: reset_metrics
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            text: editor.reset_label
        }

        Repeater {
            model: editor.shows_reset ? 1 : 0
            delegate: ThemeTextButton {
                objectName: "palette_reset_button"
                x: save_button.x + save_button.width + editor.inset
                y: editor.inset
                width: button_row.widths[1] ?? natural_width
                text: editor.reset_label
                onClicked: editor.reset_palette()
            }
        }
    }
}
