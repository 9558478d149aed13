pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The side column's card about the player's own updates. It shows what the
// UpdateState global says and sends the user's choices back through its
// `update_action` signal; the updater moves the state on, never the card.
Rectangle {
    id: banner

    readonly property int state_value: UpdateState.banner_state
    readonly property bool is_offer: state_value === UpdateStage.Offer
    readonly property bool is_downloading: state_value === UpdateStage.Download
    readonly property bool is_ready: state_value === UpdateStage.Ready
    readonly property bool is_error: state_value === UpdateStage.Error
    // Read straight from the state, so a change between two states that both
    // show a part never drops it for a moment.
    readonly property bool primary_shown: state_value === UpdateStage.Offer || state_value === UpdateStage.Ready
                                         || state_value === UpdateStage.Error
    readonly property bool secondary_shown: primary_shown || state_value === UpdateStage.Download
    // Only asked while the primary button shows: an offer, a ready package or
    // a failed download.
    readonly property int primary_action: is_offer ? UpdateAction.Download
        : is_ready ? UpdateAction.Install : UpdateAction.Retry
    // The stock blue stays in the plain light look; every other look takes
    // its own accent.
    readonly property color highlight_color: !Theme.classic_look && !Theme.dark_mode && !Theme.custom_palette
        ? "#3D80EF" : Theme.accent
    readonly property real inner_width: width - Theme.px(24)
    readonly property real header_height: Theme.px(20)
    readonly property string dismiss_label: qsTr("Cerrar aviso de actualización")

    readonly property string title_text: is_offer ? qsTr("Nueva actualización")
        : is_downloading ? qsTr("Descargando")
        : is_ready ? qsTr("Lista para instalar")
        : is_error ? qsTr("No se pudo descargar")
        : state_value === UpdateStage.Verify ? qsTr("Verificando actualización…")
        : state_value === UpdateStage.Check ? qsTr("Buscando actualizaciones…")
        : qsTr("Actualizaciones")
    readonly property string body_text: UpdateState.message !== "" ? UpdateState.message
        : is_offer ? qsTr("Una nueva versión de Melvo está disponible.")
        : is_downloading ? qsTr("Descargando…") + " " + UpdateState.progress + "%\n" + qsTr("Puedes seguir escuchando.")
        : is_ready ? qsTr("La nueva versión está lista para instalarse.")
        : is_error ? qsTr("Comprueba tu conexión e inténtalo nuevamente.")
        : ""
    readonly property string header_text: UpdateState.offered_version === "" ? "Melvo"
        : "Melvo " + UpdateState.offered_version

    function dismiss() {
        UpdateState.update_action(UpdateAction.Dismiss)
    }

    color: Theme.surface_2
    border.width: 1
    border.color: Theme.surface_5
    radius: Theme.px(10)
    clip: true

    // The column: header, title and body from the top; the present parts
    // stand at the bottom edge, and the body takes the height between.
    readonly property real pad: Theme.px(12)
    readonly property real gap: Theme.px(6)
    readonly property real secondary_top: height - pad - (secondary_shown ? Theme.px(25) : 0)
    readonly property real primary_top: secondary_top - (primary_shown ? Theme.px(33) + (secondary_shown ? gap : 0) : 0)
    readonly property real progress_top: primary_top - (is_downloading ? Theme.px(5) + (primary_shown || secondary_shown ? gap : 0) : 0)
    // The height that shows the title and the body whole above the parts
    // at the bottom; the host gives the card at least this much, so a long
    // message wraps instead of losing its end.
    readonly property real parts_height: (secondary_shown ? Theme.px(25) : 0)
        + (primary_shown ? Theme.px(33) + (secondary_shown ? gap : 0) : 0)
        + (is_downloading ? Theme.px(5) + (primary_shown || secondary_shown ? gap : 0) : 0)
    implicitHeight: body.y + (body_text !== "" ? body.implicitHeight : 0)
                    + (parts_height > 0 ? gap + parts_height : 0) + pad

    Item {
        objectName: "banner_header"
        x: banner.pad
        y: banner.pad
        width: Math.max(0, banner.inner_width)
        height: banner.header_height

        Icon {
            x: Theme.px(4)
            y: Theme.px(1.5)
            width: Theme.px(17)
            height: Theme.px(17)
            name: "refresh"
            color: Theme.accent
        }

        Text {
            objectName: "banner_version"
            x: Theme.px(24)
            width: Math.max(0, banner.inner_width - Theme.px(48))
            height: banner.header_height
            text: banner.header_text
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(11)
            color: Theme.muted_4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ActionButton {
            id: close_button
            objectName: "banner_close"
            x: banner.inner_width - width
            width: Theme.px(22)
            height: banner.header_height
            radius: Theme.px(7)
            tooltip: banner.dismiss_label
            tooltip_name: "banner_close_tooltip"
            onTriggered: banner.dismiss()

            Icon {
                objectName: "UpdateBannerCloseGlyph"
                x: (close_button.width - width) / 2
                y: (close_button.height - height) / 2
                width: Theme.px(15)
                height: Theme.px(15)
                name: "close"
                color: Theme.ink_8
            }
        }
    }

    Text {
        id: title
        objectName: "banner_title"
        x: banner.pad
        y: banner.pad + banner.header_height + banner.gap
        width: Math.max(0, banner.inner_width)
        text: banner.title_text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.px(13)
        font.weight: 650
        color: Theme.ink_7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        id: body
        objectName: "banner_body"
        x: banner.pad
        y: title.y + title.height + banner.gap
        width: Math.max(0, banner.inner_width)
        height: Math.max(implicitHeight, banner.progress_top - banner.gap - y)
        text: banner.body_text
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(12)
        color: Theme.ink_4
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignTop
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        model: banner.is_downloading ? 1 : 0
        delegate: Rectangle {
            objectName: "UpdateBannerProgress"
            x: banner.pad
            y: banner.progress_top
            readonly property real fraction: Math.min(Math.max(UpdateState.progress, 0), 100) / 100
            width: Math.max(0, banner.inner_width)
            height: Theme.px(5)
            radius: height / 2
            color: Theme.surface_4

            Rectangle {
                objectName: "progress_fill"
                width: parent.width * parent.fraction
                height: parent.height
                radius: height / 2
                color: banner.highlight_color
            }
        }
    }

    Repeater {
        model: banner.primary_shown ? 1 : 0
        delegate: UpdateBannerButton {
            objectName: "UpdateBannerPrimaryButton"
            x: banner.pad
            y: banner.primary_top
            width: Math.max(0, banner.inner_width)
            height: Theme.px(33)
            label: banner.is_offer ? qsTr("Actualizar")
                : banner.is_ready ? qsTr("Reiniciar y actualizar") : qsTr("Reintentar")
            side_inset: Theme.px(4)
            font_weight: Font.DemiBold
            label_color: Theme.on_accent
            rest_fill: banner.highlight_color
            hover_fill: Theme.tint_1
            onClicked: UpdateState.update_action(banner.primary_action)
        }
    }

    Repeater {
        model: banner.secondary_shown ? 1 : 0
        delegate: UpdateBannerButton {
            objectName: "UpdateBannerSecondaryButton"
            x: banner.pad
            y: banner.secondary_top
            width: Math.max(0, banner.inner_width)
            height: Theme.px(25)
            label: banner.is_offer ? qsTr("Ver novedades")
                : banner.is_downloading ? qsTr("Ocultar aviso") : qsTr("Más tarde")
            side_inset: Theme.px(10)
            font_weight: Font.Normal
            label_color: Theme.accent_fixed
            rest_fill: "transparent"
            hover_fill: Theme.surface_1
            // Read at the click: a state change between creation and
            // click must not send a stale id.
            onClicked: UpdateState.update_action(banner.is_offer ? UpdateAction.Notes : UpdateAction.Dismiss)
        }
    }
}
