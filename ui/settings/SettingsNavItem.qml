import QtQuick
import Melvo

// One entry of the settings navigation strip: the section's icon and name,
// highlighted while its section is on screen. Activating it asks for the
// section by its Spanish name, whatever the UI language; the entry itself
// never changes the current section.
TabButton {
    id: entry

    property int nav_index: -1
    property string section: ""
    property string current_section: ""

    signal section_selected(string section)

    // Icons go by position in the strip, not by name.
    readonly property var icon_names: ["settings-adjust", "library", "play", "appearance", "grid", "bell",
                                       "keyboard", "sliders", "info"]

    icon: nav_index >= 0 && nav_index < icon_names.length ? icon_names[nav_index] : ""
    name: {
        LabelTranslator.language_revision
        return LabelTranslator.translate(section)
    }
    active: section === current_section
    compact: true
    width: implicitWidth
    onClicked: entry.section_selected(entry.section)
}
