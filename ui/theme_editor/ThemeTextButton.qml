import QtQuick
import Melvo

// The small text button of the theme editor ("Usar color", "Guardar tema",
// "Restaurar paleta", "Restaurar fondo en uso"). It is only ever pressed with
// the pointer or through accessibility: it takes no keyboard focus, so Tab
// passes it by and no key presses it. Resting the pointer on it shows its
// label as a tooltip.
ActionButton {
    id: button

    property string text: ""

    signal clicked()

    // The label's own one-line width and the 10 px on each side.
    readonly property real natural_width: label.implicitWidth + 2 * Theme.px(10)

    implicitWidth: natural_width
    implicitHeight: Theme.px(32)
    height: Theme.px(32)
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    tooltip: text
    tooltip_name: "text_button_tooltip"
    onTriggered: button.clicked()

    Text {
        id: label
        objectName: "text_button_label"
        // Centred; a button narrower than its label keeps 10 px each side and elides.
        width: Math.min(implicitWidth, Math.max(button.width - 2 * Theme.px(10), 0))
        x: (button.width - width) / 2
        height: button.height
        verticalAlignment: Text.AlignVCenter
        text: button.text
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_6
        Accessible.role: Accessible.StaticText
        Accessible.name: button.text
    }
}
