pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// One editable colour of the palette editor: its name, the colour as
// "#RRGGBB" text and a swatch that shows what the text stands for and opens
// the colour picker. The field reports nothing: its owner gives it the name,
// the starting text and the colour to show while the text is not a colour,
// and reads `hex_text` when it saves. A text that is not a colour stays as
// typed; only the swatch falls back.
Item {
    id: field

    property string label: ""
    property string hex_value: ""
    property color fallback_color: "transparent"
    property alias hex_text: box.text
    readonly property color display_color: PaletteTools.parse_color(hex_text, fallback_color)

    // The picker's working colour, shared with the open popup; black until
    // the picker first opens.
    property real hue: 0
    property real saturation: 0
    property real brightness: 0
    readonly property color picked_color: hsv_color(hue, saturation, brightness)
    // The open picker, null while none is.
    property ColorPickerPopup picker_popup: null

    readonly property string hex_accessible_label: qsTr("Color hexadecimal de ") + label
    readonly property string swatch_accessible_label: qsTr("Elegir color de ") + label

    // Every new value replaces what was typed; typing alone changes only the text.
    onHex_valueChanged: box.text = hex_value
    Component.onCompleted: box.text = hex_value

    implicitWidth: name_label.implicitWidth + min_width
    implicitHeight: Math.max(Theme.px(34), 32, name_label.implicitHeight)
    readonly property real min_width: Theme.px(106) + Theme.px(34) + 2 * Theme.px(8)

    // One channel from 0..1 to a byte: a fraction above one half rounds up,
    // exactly one half rounds down (127.5 gives 127).
    function byte_of(value: real): int {
        let t = value * 255
        if (t - Math.floor(t) > 0.5)
            t += 0.5
        return Math.trunc(Math.min(Math.max(t, 0), 255))
    }

    // The opaque colour of a hue in degrees (any value; taken modulo 360),
    // a saturation and a brightness (HSV value) in 0..1.
    function hsv_color(hue_degrees: real, saturation_value: real, value: real): color {
        const s = Math.min(Math.max(saturation_value, 0), 1)
        const v = Math.min(Math.max(value, 0), 1)
        const c = s * v
        const m = v - c
        let h = hue_degrees % 360
        if (h < 0)
            h += 360
        h = h / 60
        const x = c * (1 - Math.abs(h % 2 - 1))
        const sector = h >= 0 ? Math.floor(h) : 0
        const rgb = [[c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x]][sector] || [0, 0, 0]
        return Qt.rgba(byte_of(rgb[0] + m) / 255, byte_of(rgb[1] + m) / 255, byte_of(rgb[2] + m) / 255, 1)
    }

    // Starts the picker from the colour shown, closing one opened before.
    function open_picker() {
        const r = display_color.r
        const g = display_color.g
        const b = display_color.b
        const high = Math.max(r, g, b)
        const d = high - Math.min(r, g, b)
        let raw = 0
        if (d !== 0) {
            if (high === r)
                raw = ((g - b) / d) % 6
            else if (high === g)
                raw = (b - r) / d + 2
            else
                raw = (r - g) / d + 4
        }
        let degrees = (raw * 60) % 360
        if (degrees < 0)
            degrees += 360
        hue = degrees
        saturation = high === 0 ? 0 : d / high
        brightness = high
        const opened = popup_component.createObject(swatch)
        close_picker()
        picker_popup = opened
        opened.open()
    }

    function close_picker() {
        const old = picker_popup
        picker_popup = null
        if (old)
            old.close()
    }

    Text {
        id: name_label
        objectName: "colour_label"
        width: Math.max(field.width - field.min_width, 0)
        height: Theme.px(37)
        verticalAlignment: Text.AlignVCenter
        text: field.label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        color: Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: field.label
    }

    TextField {
        id: box
        objectName: "colour_text"
        x: name_label.width + Theme.px(8)
        width: Theme.px(106)
        height: Math.max(Theme.px(37), 32)
        placeholderText: "#RRGGBB"
        // The text follows the interface size like the rest of the row.
        font.pixelSize: Math.round(Theme.px(13))
        // The box takes the theme's colours, as the page's other boxes do:
        // the standard white box stays white in the dark theme.
        color: Theme.ink_7
        placeholderTextColor: Theme.muted_3
        selectionColor: palette.highlight
        selectedTextColor: palette.highlightedText
        background: Rectangle {
            objectName: "colour_text_background"
            radius: Theme.px(8)
            color: Theme.surface_7
            border.width: 1
            border.color: box.activeFocus ? Theme.accent : Theme.surface_12
        }
        Accessible.role: Accessible.EditableText
        Accessible.name: field.hex_accessible_label
        Accessible.description: placeholderText
    }

    // The swatch shows only the colour: no hover look and no tooltip.
    ActionButton {
        id: swatch
        objectName: "colour_swatch"
        x: box.x + box.width + Theme.px(8)
        width: Theme.px(34)
        height: Theme.px(34)
        radius: Theme.px(8)
        rest_fill: field.display_color
        hover_fill: rest_fill
        frame_width: 1
        frame_color: Theme.surface_5
        has_tooltip: false
        accessible_name: field.swatch_accessible_label
        onTriggered: field.open_picker()
    }

    // Writes the picked colour into the text and closes the picker.
    function use_picked_color() {
        hex_text = PaletteTools.color_hex(picked_color)
        close_picker()
    }

    Component {
        id: popup_component
        ColorPickerPopup {
            label: field.label
            hue: field.hue
            saturation: field.saturation
            brightness: field.brightness
            picked_color: field.picked_color
            hue_color: field.hsv_color(field.hue, 1, 1)
            onHue_picked: (picked) => field.hue = picked
            onArea_picked: (picked_saturation, picked_brightness) => {
                field.saturation = picked_saturation
                field.brightness = picked_brightness
            }
            onUse_color: field.use_picked_color()
        }
    }
}
