import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The credits and licences dialog over the whole main window: a translucent
// backdrop that keeps every click from the window below, and a centred panel
// that shows the credits or the licences. Only its own buttons and Escape
// ask to close it.
FocusScope {
    id: dialog

    property bool showing_licences: false
    readonly property real panel_width: Math.min(width - Theme.px(24), Theme.px(showing_licences ? 700 : 660))
    readonly property real panel_height: Math.min(height - Theme.px(24), Theme.px(676))
    readonly property real footer_top: panel_height - Theme.px(84)

    signal close()

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        color: Theme.dark_mode ? "#99070D1A" : "#99CBD9EB"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: key_scope.forceActiveFocus(Qt.MouseFocusReason)
        onWheel: (wheel) => { wheel.accepted = true }
    }

    FocusScope {
        id: key_scope
        objectName: "key_scope"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
        Keys.onEscapePressed: dialog.close()

        Rectangle {
            id: panel
            objectName: "panel"
            x: (dialog.width - dialog.panel_width) / 2
            y: (dialog.height - dialog.panel_height) / 2
            width: dialog.panel_width
            height: dialog.panel_height
            radius: Theme.px(18)
            color: Theme.surface_2
            border.width: 1
            border.color: Theme.surface_5
            clip: true
            Accessible.role: Accessible.Grouping
            Accessible.name: title.text

            MouseArea {
                anchors.fill: parent
                onPressed: key_scope.forceActiveFocus(Qt.MouseFocusReason)
            }

            Text {
                id: title
                objectName: "title"
                x: Theme.px(28)
                y: Theme.px(22)
                width: Math.max(dialog.panel_width - Theme.px(88), 0)
                text: dialog.showing_licences ? qsTr("Licencias de terceros") : qsTr("Créditos de Melvo")
                textFormat: Text.PlainText
                color: Theme.ink_8
                font.pixelSize: Theme.px(25)
                font.weight: 700
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            CreditsSmallText {
                objectName: "subtitle"
                x: Theme.px(28)
                y: Theme.px(59)
                width: Math.max(dialog.panel_width - Theme.px(56), 0)
                text: dialog.showing_licences ? qsTr("Licencias de los componentes principales de Melvo.")
                                              : qsTr("Las personas y tecnologías que hacen posible Melvo.")
            }

            CreditsDialogButton {
                objectName: "close_icon_button"
                x: dialog.panel_width - Theme.px(56)
                y: Theme.px(22)
                width: Theme.px(32)
                height: Theme.px(32)
                icon_name: "close"
                tooltip_text: qsTr("Cerrar")
                base_color: Theme.surface_7
                label_size: Theme.px(15)
                onActivated: dialog.close()
            }

            Loader {
                objectName: "credits_body"
                active: !dialog.showing_licences
                x: Theme.px(28)
                y: Theme.px(94)
                width: Math.max(dialog.panel_width - Theme.px(56), 0)
                height: Math.max(dialog.footer_top - Theme.px(102), 0)
                sourceComponent: ScrollView {
                    id: credits_scroll
                    clip: true
                    contentWidth: availableWidth
                    contentHeight: credits_page.implicitHeight
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    ScrollBar.vertical.policy: ScrollBar.AsNeeded

                    CreditsPage {
                        id: credits_page
                        width: credits_scroll.availableWidth
                    }
                }
            }

            Loader {
                objectName: "licences_body"
                active: dialog.showing_licences
                x: Theme.px(28)
                y: Theme.px(98)
                width: Math.max(dialog.panel_width - Theme.px(56), 0)
                height: Math.max(dialog.footer_top - Theme.px(114), 0)
                sourceComponent: ScrollView {
                    id: licences_scroll
                    clip: true
                    contentWidth: availableWidth
                    contentHeight: licences_page.implicitHeight
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    ScrollBar.vertical.policy: ScrollBar.AsNeeded
                    background: Rectangle {
                        radius: Theme.px(11)
                        color: SurfaceTones.tone_b
                        border.width: 1
                        border.color: Theme.surface_5
                    }

                    LicencesPage {
                        id: licences_page
                        width: licences_scroll.availableWidth
                    }
                }
            }

            Item {
                id: footer
                objectName: "footer"
                x: Theme.px(28)
                y: dialog.footer_top
                width: Math.max(dialog.panel_width - Theme.px(56), 0)
                height: Theme.px(58)

                Rectangle {
                    width: footer.width
                    height: 1
                    color: Theme.surface_5
                }

                CreditsDialogButton {
                    id: page_switch
                    objectName: "page_switch_button"
                    y: Theme.px(18)
                    height: Theme.px(40)
                    width: label_width + 2 * side_padding
                    label: dialog.showing_licences ? qsTr("Volver a créditos") : qsTr("Licencias de terceros")
                    tooltip_text: label
                    base_color: dialog.showing_licences ? SurfaceTones.tone_a : "transparent"
                    label_color: Theme.dark_mode ? "#BEAFFF" : "#7356CF"
                    label_size: Theme.px(13)
                    side_padding: dialog.showing_licences ? Theme.px(12) : 0
                    underlined: !dialog.showing_licences
                    onActivated: dialog.showing_licences = !dialog.showing_licences
                }

                CreditsDialogButton {
                    objectName: "close_button"
                    x: footer.width - Theme.px(124)
                    y: Theme.px(18)
                    width: Theme.px(124)
                    height: Theme.px(40)
                    label: qsTr("Cerrar")
                    tooltip_text: label
                    base_color: "#2673CF"
                    label_color: "#FFFFFF"
                    label_size: Theme.px(14)
                    side_padding: Theme.px(10)
                    onActivated: dialog.close()
                }
            }
        }
    }
}
