import QtQuick
import Melvo

// One line of a settings page: an optional icon, a bold title with an optional
// description, and at its right end a switch, a dropdown, action buttons or a
// read-only value. The row holds no setting: it shows `checked` and
// `selected_index` and reports the user's intent through its signals; the page
// changes the setting and the new value comes back through its binding.
Item {
    id: row

    property string title: ""
    property string description: ""
    property string icon: ""
    property bool has_switch: false
    property bool checked: false
    property var options: []
    property int selected_index: 0
    // The right-hand control takes input only while this is true; a row
    // without switch and choices then shows its action button.
    property bool active: false
    property string action_text: ""
    property string secondary_action_text: ""
    property bool card: false
    property bool show_divider: !card
    property bool outlined: false

    readonly property int option_count: options ? (options.length !== undefined ? options.length : (options.count || 0)) : 0
    readonly property bool shows_buttons: active && !has_switch && option_count === 0
    readonly property bool shows_value: !active && !has_switch && option_count === 0 && action_text !== ""
    readonly property real padding: card ? Theme.px(14) : 0
    readonly property real spacing: card ? Theme.px(12) : Theme.px(16)
    readonly property real content_height: height - 1

    // Where a part `part_height` high sits in the content height: centred,
    // but never above the top when the row is lower than the part.
    function centred_y(part_height: real): real {
        return Math.max(content_height - part_height, 0) / 2
    }

    signal activated()
    signal secondary_activated()
    signal option_selected(int index)

    height: Theme.px(68)

    Rectangle {
        anchors.fill: parent
        objectName: "row_background"
        color: !row.card ? "transparent" : (row.outlined && !Theme.dark_mode ? "#FFF8F3" : Theme.surface_16)
        border.width: row.outlined ? 1 : 0
        border.color: Theme.surface_5
        radius: row.card ? Theme.px(8) : 0
    }

    Row {
        id: content
        x: row.padding
        y: 0.5
        width: row.width - 2 * row.padding
        height: row.content_height
        spacing: row.spacing

        readonly property real controls_width: (icon_item.visible ? icon_item.width + spacing : 0)
                                               + (toggle.visible ? toggle.width + spacing : 0)
                                               + (dropdown.visible ? dropdown.width + spacing : 0)
                                               + (buttons.visible ? buttons.width + spacing : 0)
                                               + (value_text.visible ? value_text.width + spacing : 0)

        Icon {
            id: icon_item
            objectName: "row_icon"
            visible: row.icon !== ""
            y: row.centred_y(height)
            width: Theme.px(22)
            height: Theme.px(22)
            name: row.icon
            color: Theme.ink_6
        }

        Column {
            id: texts
            width: Math.max(content.width - content.controls_width, 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.px(4)

            Text {
                objectName: "row_title"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(13)
                font.weight: Font.DemiBold
                color: Theme.ink_7
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "row_description"
                visible: row.description !== ""
                width: parent.width
                text: row.description
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(12)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        SettingsOptionSwitch {
            id: toggle
            objectName: "row_switch"
            visible: row.has_switch
            y: row.centred_y(height)
            checked: row.checked
            active: row.active && visible
            label: row.title
            onToggled: row.activated()
        }

        SettingsDropdown {
            id: dropdown
            objectName: "row_dropdown"
            visible: row.option_count > 0
            enabled: visible
            width: Math.min(row.width * 0.46, Theme.px(286))
            y: row.centred_y(height)
            options: row.options
            current_index: row.selected_index
            label: row.title
            onOption_selected: (index) => row.option_selected(index)
        }

        Row {
            id: buttons
            objectName: "row_buttons"
            visible: row.shows_buttons
            y: row.centred_y(Theme.px(34))
            spacing: Theme.px(6)

            SettingsRowActionButton {
                objectName: "row_secondary_button"
                visible: row.secondary_action_text !== ""
                text: row.secondary_action_text
                onClicked: row.secondary_activated()
            }

            SettingsRowActionButton {
                objectName: "row_button"
                text: row.action_text
                tooltip: row.title !== "" ? row.title : row.action_text
                onClicked: row.activated()
            }
        }

        Text {
            id: value_text
            objectName: "row_value"
            visible: row.shows_value
            height: row.content_height
            text: row.action_text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.px(15)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Rectangle {
        objectName: "row_divider"
        visible: row.show_divider
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.surface_5
    }
}
