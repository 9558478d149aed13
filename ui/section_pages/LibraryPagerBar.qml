import QtQuick
import Melvo

// Bottom bar of the library list: the status line and page navigation.
Item {
    id: bar

    property string status_text: ""
    property bool has_previous_page: false
    property bool has_next_page: false

    signal load_catalog_page(int direction)

    height: Theme.px(38)

    Rectangle {
        width: bar.width
        height: 1
        color: Theme.surface_4
    }
    Text {
        objectName: "status"
        x: Theme.px(12)
        width: Math.max(0, bar.width - x - Theme.px(80))
        height: bar.height
        text: bar.status_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.px(12)
        color: Theme.muted_3
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: Theme.px(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.px(4)
        RowIconButton {
            objectName: "previous_page"
            icon: "chevron-left"
            tooltip_text: qsTr("Página anterior")
            enabled_value: bar.has_previous_page
            onClicked: bar.load_catalog_page(-1)
        }
        RowIconButton {
            objectName: "next_page"
            icon: "chevron-right"
            tooltip_text: qsTr("Página siguiente")
            enabled_value: bar.has_next_page
            onClicked: bar.load_catalog_page(1)
        }
    }
}
