import QtQuick
import Melvo

// One open-source component: its name, its licence, and a line under them.
Column {
    id: row

    property string name: ""
    property string licence: ""

    spacing: Theme.px(5)

    CreditsTitleText {
        width: row.width
        font.pixelSize: Theme.px(15)
        text: row.name
    }
    CreditsSmallText {
        width: row.width
        text: row.licence
    }
    Rectangle {
        width: row.width
        height: 1
        color: Theme.surface_5
    }
}
