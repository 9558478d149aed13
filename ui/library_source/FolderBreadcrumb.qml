import QtQuick
import Melvo

// A strip with one back button at its left end, naming where a click leads:
// up one folder, back to the folders view, or back to an overview.
Item {
    id: breadcrumb

    property int filter_category: FilterKind.Unfiltered
    property real content_width: 0

    signal back_clicked()

    readonly property string label: filter_category === FilterKind.Directory ? qsTr("Volver a carpeta anterior")
        : filter_category === FilterKind.Source ? qsTr("Volver a Carpetas")
        : qsTr("Volver a ") + LabelTranslator.translate(CatalogKeys.filter_text(filter_category))
    readonly property real inner_spacing: label !== "" ? Theme.px(6) : 0
    readonly property real back_button_width: label_text.implicitWidth + Theme.px(12) + inner_spacing
                                              + 2 * Theme.px(2)

    x: Theme.px(36)
    width: Math.max(0, content_width - 2 * Theme.px(36))
    height: Theme.px(30)

    ActionButton {
        id: back_button
        objectName: "back_button"
        width: breadcrumb.back_button_width
        height: parent.height
        radius: Theme.px(7)
        tooltip: breadcrumb.label
        onTriggered: breadcrumb.back_clicked()

        Icon {
            objectName: "icon"
            name: "chevron-left"
            color: Theme.accent_fixed
            x: Theme.px(2)
            width: Theme.px(12)
            height: Theme.px(12)
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            id: label_text
            objectName: "label"
            x: Theme.px(2) + Theme.px(12) + breadcrumb.inner_spacing
            width: implicitWidth
            height: parent.height
            text: breadcrumb.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.accent_fixed
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
