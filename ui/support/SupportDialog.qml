import QtQuick
import Melvo

// The support view: a page that invites a voluntary donation and opens the
// donation page in the browser. The window creates it anew each time the
// view becomes current, so a failed attempt is forgotten when the user
// leaves it.
Item {
    id: dialog

    // Donations can be started: the window has a donation page to offer.
    property bool support_available: false
    // The window's callbacks with a result; none while the window is gone.
    property MainWindowHandlers handlers: null
    // The last attempt to open the donation page failed.
    property bool open_failed: false
    readonly property string donation_button_text: qsTr("Continuar a PayPal")
    readonly property bool narrow: Theme.px(480) > payment_card.width
    readonly property alias donation_button: donation_button
    readonly property alias page: page

    // Opens the donation page; true when the browser was started.
    function open_donation_page(): bool {
        return handlers ? handlers.open_support_page() : false
    }

    // Every way of pressing the donation button ends here.
    function activate_donation() {
        if (support_available)
            open_failed = !open_donation_page()
    }

    PageScrollView {
        id: page
        objectName: "support_page"
        anchors.fill: parent

        Column {
            id: page_column
            x: Theme.px(26)
            width: page.width - Theme.px(52)
            topPadding: Theme.px(26)
            bottomPadding: Theme.px(26)
            spacing: Theme.px(27)

            Column {
                width: parent.width
                spacing: Theme.px(10)

                SupportHeadingText {
                    objectName: "support_title"
                    width: parent.width
                    font.pixelSize: Theme.px(26)
                    text: qsTr("Apoyar a Melvo")
                }
                SupportBodyText {
                    width: parent.width
                    text: qsTr("Tu apoyo ayuda a que Melvo siga creciendo.")
                }
            }

            Rectangle {
                objectName: "project_card"
                width: parent.width
                height: project_column.height
                radius: Theme.px(10)
                color: Theme.surface_7

                Column {
                    id: project_column
                    x: Theme.px(20)
                    width: parent.width - Theme.px(40)
                    topPadding: Theme.px(20)
                    bottomPadding: Theme.px(20)
                    spacing: Theme.px(12)

                    SupportIconRow {
                        width: parent.width
                        spacing: Theme.px(8)
                        icon_name: "heart-support"
                        text: qsTr("La música merece un espacio libre.")
                    }
                    SupportBodyText {
                        width: parent.width
                        text: qsTr("Melvo es gratuito, sin publicidad y sin registros obligatorios.")
                    }
                    SupportBodyText {
                        width: parent.width
                        text: qsTr("Si disfrutas del reproductor, puedes contribuir voluntariamente a su desarrollo.")
                    }
                }
            }

            Column {
                width: parent.width
                spacing: Theme.px(20)

                SupportHeadingText {
                    width: parent.width
                    text: qsTr("Elige cómo apoyar el proyecto")
                }

                Rectangle {
                    id: payment_card
                    objectName: "payment_card"
                    width: parent.width
                    height: card_column.height
                    radius: Theme.px(10)
                    color: Theme.surface_7

                    Column {
                        id: card_column
                        objectName: "card_column"
                        readonly property real right_padding: dialog.narrow ? Theme.px(20) : Theme.px(215)
                        readonly property real text_width: Math.max(payment_card.width - Theme.px(20) - right_padding, 0)

                        x: Theme.px(20)
                        width: text_width
                        topPadding: Theme.px(20)
                        bottomPadding: dialog.narrow ? Theme.px(68) : Theme.px(20)
                        spacing: Theme.px(10)

                        SupportIconRow {
                            width: parent.width
                            spacing: Theme.px(10)
                            icon_name: "paypal"
                            text: "PayPal"
                        }
                        SupportBodyText {
                            width: parent.width
                            text: qsTr("Saldrás de Melvo y continuarás en la página oficial de PayPal.")
                        }
                        Loader {
                            objectName: "failure_notice"
                            width: parent.width
                            active: dialog.open_failed
                            visible: active
                            sourceComponent: SupportNotice {
                                text: qsTr("No se pudo abrir el navegador para continuar a PayPal")
                            }
                        }
                        Loader {
                            objectName: "unavailable_notice"
                            width: parent.width
                            active: !dialog.support_available
                            visible: active
                            sourceComponent: SupportNotice {
                                text: qsTr("Las contribuciones todavía no están disponibles.")
                            }
                        }
                    }

                    ActionButton {
                        id: donation_button
                        objectName: "donation_button"
                        readonly property real card_width: payment_card.width

                        height: Theme.px(38)
                        width: Math.min(Math.max(card_width - Theme.px(40), 0),
                                        Math.max(label_metrics.advanceWidth + Theme.px(20), Theme.px(175)))
                        x: card_width - Theme.px(20) - width
                        y: dialog.narrow ? payment_card.height - Theme.px(38) - Theme.px(20)
                                         : (payment_card.height - Theme.px(38)) / 2
                        opacity: dialog.support_available ? 1.0 : 0.65
                        radius: Theme.px(7)
                        tooltip: dialog.donation_button_text
                        button_enabled: dialog.support_available
                        // Tab passes by while donations cannot be started.
                        keyboard_focusable: dialog.support_available
                        rest_fill: Theme.surface_15
                        hover_fill: Theme.surface_1
                        // Dimmed, it still lights up under the pointer that reads its tooltip.
                        disabled_fill: hovered ? Theme.surface_1 : Theme.surface_15
                        Accessible.focusable: true
                        onTriggered: dialog.activate_donation()

                        TextMetrics {
                            id: label_metrics
                            font: button_label.font
                            text: dialog.donation_button_text
                        }

                        Text {
                            id: button_label
                            objectName: "button_label"
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, Math.max(parent.width - Theme.px(20), 0))
                            height: Theme.px(38)
                            text: dialog.donation_button_text
                            textFormat: Text.PlainText
                            color: Theme.ink_6
                            font.pixelSize: Theme.px(13)
                            font.weight: 600
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: Theme.px(12)

                SupportHeadingText {
                    width: parent.width
                    text: qsTr("Tu privacidad es importante")
                }
                SupportBodyText {
                    width: parent.width
                    text: qsTr("Melvo no solicita ni almacena tus datos financieros. Tu contribución se realiza directamente en la plataforma oficial de PayPal.")
                }
                SupportBodyText {
                    width: parent.width
                    text: qsTr("Antes de pagar, verifica el dominio oficial y el nombre del destinatario.")
                }
            }

            SupportHeadingText {
                objectName: "closing_line"
                width: parent.width
                text: qsTr("Gracias por formar parte de Melvo")
            }
        }
    }
}
