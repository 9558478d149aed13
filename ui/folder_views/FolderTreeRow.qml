pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One folder of a folder tree as one row: an optional check box, an
// expand/fold button (or a static chevron), the folder icon, the name in
// bold, an optional detail text and an optional remove button. The parent
// owns the tree: it fills the properties and answers the callbacks, and the
// row changes none of its properties itself.
Rectangle {
    id: row

    property string folder_name: ""
    property string detail: ""
    property int depth: 0
    property bool show_expander: false
    property bool expanded: false
    property bool top_level: false
    property bool removable: false
    property bool show_checkbox: false
    // 0 not selected, 1 a subfolder is selected, 2 selected.
    property int selection_state: 0

    // A click on the row outside its buttons and check box.
    signal clicked()
    signal remove_clicked()
    signal toggle_expanded()
    signal toggle_selection()

    readonly property real s: Theme.scale
    readonly property real spacing: Theme.px(10)
    // Levels past 8 are not indented further.
    readonly property real indent: show_expander ? Theme.px(Math.min(Math.max(depth, 0), 8) * 24 + 14)
                                                 : top_level ? Theme.px(14) : Theme.px(42)
    readonly property real right_padding: Theme.px(15)
    readonly property string chevron_name: expanded ? "chevron-down" : "chevron-right"
    readonly property string expander_tooltip: expanded ? qsTr("Plegar subcarpetas") : qsTr("Mostrar subcarpetas")
    readonly property string remove_tooltip: qsTr("Quitar carpeta ") + folder_name
    readonly property bool hovered: touch.containsMouse

    // The name takes what the fixed cells leave.
    readonly property real fixed_cells_width: (show_checkbox ? Theme.px(26) + spacing : 0)
        + (show_expander ? Theme.px(26) : Theme.px(16)) + spacing
        + Theme.px(23) + spacing
        + (detail !== "" ? spacing + detail_text.implicitWidth : 0)
        + (removable ? spacing + Theme.px(26) : 0)
    readonly property real name_width: Math.max(0, width - indent - right_padding - fixed_cells_width)

    height: Theme.px(57)
    radius: Theme.px(8)
    color: hovered ? Theme.surface_9 : top_level ? Theme.surface_7 : Theme.surface_16
    Accessible.role: Accessible.Button
    Accessible.name: folder_name
    Accessible.onPressAction: row.clicked()

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }

    Row {
        id: cells
        objectName: "cells"
        x: row.indent
        height: row.height
        spacing: row.spacing

        // The check box slot: a check box to assistive technology, checked
        // only when the folder itself is selected.
        OptionalPart {
            objectName: "checkbox_slot"
            active: row.show_checkbox
            width: Theme.px(26)
            height: row.height
            Rectangle {
                anchors.fill: parent
                radius: Theme.px(5)
                color: box_touch.containsMouse ? Theme.surface_9 : "transparent"
                Accessible.role: Accessible.CheckBox
                Accessible.name: row.folder_name
                Accessible.checkable: true
                Accessible.checked: row.selection_state === 2
                Accessible.onPressAction: row.toggle_selection()
                Accessible.onToggleAction: row.toggle_selection()

                SelectionCheckbox {
                    objectName: "checkbox"
                    x: Theme.px(4)
                    y: (row.height - height) / 2
                    state_value: row.selection_state
                }
                MouseArea {
                    id: box_touch
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.toggle_selection()
                }
            }
        }

        // The expand/fold button, which never takes the keyboard focus.
        OptionalPart {
            objectName: "expander"
            active: row.show_expander
            width: Theme.px(26)
            height: row.height
            Item {
                anchors.fill: parent
                ActionButton {
                    id: expander_body
                    objectName: "expander_body"
                    y: (row.height - height) / 2
                    width: Theme.px(26)
                    height: Theme.px(26)
                    radius: Theme.px(7)
                    tooltip: row.expander_tooltip
                    onTriggered: row.toggle_expanded()

                    Icon {
                        objectName: "expander_icon"
                        x: Theme.px(6)
                        y: Theme.px(6)
                        width: Theme.px(14)
                        height: Theme.px(14)
                        name: row.chevron_name
                        color: Theme.ink_6
                    }
                }
            }
        }

        // The static chevron shows the state only; clicks reach the row.
        OptionalPart {
            objectName: "chevron"
            active: !row.show_expander
            width: Theme.px(16)
            height: row.height
            Item {
                anchors.fill: parent
                Icon {
                    objectName: "chevron_icon"
                    y: (row.height - height) / 2
                    width: Theme.px(16)
                    height: Theme.px(16)
                    name: row.chevron_name
                    color: Theme.accent
                }
            }
        }

        Item {
            width: Theme.px(23)
            height: row.height
            Icon {
                objectName: "folder_icon"
                y: (row.height - height) / 2
                width: Theme.px(23)
                height: Theme.px(23)
                name: "folders"
                color: Theme.ink_3
            }
        }

        Text {
            objectName: "name"
            width: row.name_width
            height: row.height
            text: row.folder_name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.px(15)
            font.weight: Font.Bold
            color: Theme.ink_5
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: row.folder_name
        }

        // Never elided: the name gives way first.
        Text {
            id: detail_text
            objectName: "detail"
            visible: row.detail !== ""
            width: visible ? implicitWidth : 0
            height: row.height
            text: row.detail
            textFormat: Text.PlainText
            clip: true
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        OptionalPart {
            objectName: "remove_button"
            active: row.removable
            width: Theme.px(26)
            height: row.height
            Item {
                anchors.fill: parent
                ActionButton {
                    objectName: "remove_body"
                    x: Theme.px(1)
                    y: (row.height - height) / 2
                    width: Theme.px(24)
                    height: Theme.px(22)
                    radius: Theme.px(4)
                    pressed_fill: Theme.surface_15
                    animate_fill: true
                    fill_curve: [0, 0, 0.58, 1, 1, 1]
                    tooltip: row.remove_tooltip
                    onTriggered: row.remove_clicked()

                    Icon {
                        objectName: "remove_icon"
                        x: Theme.px(5)
                        y: Theme.px(4)
                        width: Theme.px(14)
                        height: Theme.px(14)
                        name: "close"
                        color: Theme.ink_3
                    }
                }
            }
        }
    }
}
