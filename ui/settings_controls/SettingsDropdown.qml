pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Melvo

// A single-choice dropdown drawn in the settings' own look over a transparent
// stock combo box, which supplies focus, keys and the list. It holds no
// setting: a pick is reported through `option_selected` and the shown text
// follows `current_index` only once the owner has taken the new value over.
Rectangle {
    id: dropdown

    property var options: []
    property int current_index: 0
    property string accessible_label: ""
    // The older name of `accessible_label`.
    property alias label: dropdown.accessible_label

    readonly property int option_count: options ? (options.length !== undefined ? options.length : (options.count || 0)) : 0
    readonly property bool focused: combo.enabled && (combo.activeFocus || combo.popup.visible)
    readonly property string shown_text: option_count > 0
                                         ? (current_index >= 0 && current_index < option_count
                                            ? String(entry_at(current_index)) : "")
                                         : qsTr("Predeterminado del sistema")

    signal option_selected(int index)

    function entry_at(i: int): var {
        if (options.length !== undefined)
            return options[i]
        const row = options.get(i)
        return row ? (row.modelData !== undefined ? row.modelData : row.text) : ""
    }

    implicitWidth: Theme.px(240)
    height: Theme.px(40)
    radius: Theme.px(7)
    color: Theme.surface_2
    border.width: focused ? 2 : 1
    border.color: focused ? Theme.accent : Theme.surface_8

    Item {
        anchors.fill: parent
        opacity: 0

        ComboBox {
            id: combo
            objectName: "settings_combo"
            anchors.fill: parent
            model: dropdown.options
            currentIndex: dropdown.current_index
            // Scrolling the page over a dropdown must never change the setting.
            wheelEnabled: false
            // The list opens in the window's popup layer in the stock look,
            // whose colours are the desktop's: its frame and its entries take
            // the program's theme instead, so a dark theme does not open a
            // white list.
            palette.window: Theme.surface_2
            palette.mid: Theme.surface_8
            Accessible.name: dropdown.accessible_label
            onActivated: (index) => {
                dropdown.option_selected(index)
                // The shown text waits for the owner; the list mark follows it too.
                currentIndex = Qt.binding(() => dropdown.current_index)
            }
            // The stock box opens its list on Space only; Return opens it too,
            // on its release, which the stock box would take as a pick.
            property bool opening_by_return: false
            Keys.onPressed: (event) => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !popup.visible) {
                    event.accepted = true
                    opening_by_return = !event.isAutoRepeat || opening_by_return
                }
            }
            Keys.onReleased: (event) => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && opening_by_return) {
                    event.accepted = true
                    opening_by_return = false
                    popup.open()
                }
            }

            // Entries are device and font names from outside: never read as markup.
            delegate: ItemDelegate {
                id: entry
                required property int index
                width: ListView.view ? ListView.view.width : 0
                text: String(dropdown.entry_at(index))
                font.weight: combo.currentIndex === index ? Font.DemiBold : Font.Normal
                highlighted: combo.highlightedIndex === index
                hoverEnabled: combo.hoverEnabled
                palette.light: Theme.surface_1
                palette.midlight: Theme.surface_1
                palette.highlight: Theme.accent
                contentItem: Text {
                    text: entry.text
                    textFormat: Text.PlainText
                    font: entry.font
                    color: Theme.ink_7
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Text {
        objectName: "dropdown_text"
        x: Theme.px(12)
        y: (parent.height - height) / 2
        width: parent.width - Theme.px(40)
        text: dropdown.shown_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        color: Theme.ink_7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Icon {
        objectName: "dropdown_chevron"
        x: parent.width - Theme.px(30)
        y: Theme.px(13)
        width: Theme.px(14)
        height: Theme.px(14)
        name: "chevron-down"
        color: Theme.ink_6
    }

    // The popup must never be left open over a page that is going away.
    Component.onDestruction: combo.popup.close()
}
