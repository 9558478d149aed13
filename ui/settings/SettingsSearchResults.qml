pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The settings search's answer while a query is typed: a heading that says
// whether anything matched, then one row per matching section.
Column {
    id: block

    // The matching section names, as the window lists them.
    property var results: []

    signal section_selected(string section)

    readonly property int result_count: results && results.length !== undefined ? results.length : 0

    padding: Theme.px(20)
    spacing: Theme.px(8)

    Text {
        objectName: "heading"
        width: Math.max(block.width - Theme.px(40), 0)
        text: block.result_count > 0 ? qsTr("Resultados de ajustes") : qsTr("No hay ajustes que coincidan")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.px(15)
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        model: block.result_count
        delegate: SettingsSearchResultRow {
            required property int index
            objectName: "settings_search_result_" + index
            width: Math.max(block.width - Theme.px(40), 0)
            label: String(block.results[index] ?? "")
            onActivated: (label) => block.section_selected(label)
        }
    }
}
