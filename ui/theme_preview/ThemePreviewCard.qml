pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Melvo

// One card of the theme gallery: a small window drawn in the theme's own
// colours, the theme's name, and either the "Activo" / "En uso" marks of the
// theme in use or an "Aplicar" button. The card holds no state: the gallery
// sets its colours and `active`, and applies the theme on `apply`.
Rectangle {
    id: card

    property string title: ""
    property bool active: false
    property color accent_color: "transparent"
    property color preview_background: "transparent"
    property color surface_color: "transparent"
    property color highlight_color: surface_color

    signal apply()

    readonly property real inner_width: width - 2 * Theme.px(12)
    readonly property real state_row_height: active ? Theme.px(34) : Theme.px(38)
    // The state row never gives up its marks or its button, so the card is
    // never narrower than they are, nor than 145 px.
    readonly property real state_row_minimum_width: active
        ? active_badge.implicitWidth + 2 * Theme.px(4) + Theme.px(68)
        : Theme.px(4) + apply_button.natural_width
    readonly property real minimum_width: Math.max(Theme.px(145), Theme.px(24) + state_row_minimum_width)

    // Bars of the thumbnail: the first is the title bar, the second the accent.
    function bar_color(value: real): color {
        if (Math.abs(value - 1) < 1e-6)
            return accent_color
        if (Math.abs(value - 3) < 1e-6)
            return highlight_color
        return surface_color
    }

    implicitWidth: Math.max(minimum_width, Theme.px(24) + Math.max(title_text.implicitWidth, state_row_minimum_width))
    implicitHeight: Theme.px(236)
    height: Theme.px(236)
    Layout.minimumWidth: minimum_width
    Layout.preferredHeight: Theme.px(236)
    color: Theme.surface_2
    radius: Theme.px(12)
    border.width: 1
    border.color: active ? Theme.accent : Theme.surface_5

    Rectangle {
        objectName: "theme_preview"
        x: Theme.px(12)
        y: Theme.px(12)
        width: card.inner_width
        height: Theme.px(132)
        radius: Theme.px(8)
        color: card.preview_background
        // Nothing inside reaches the rounded corners, so a plain clip keeps them.
        clip: true

        Rectangle {
            objectName: "theme_preview_sidebar"
            x: Theme.px(9)
            y: Theme.px(12)
            width: 0.21 * card.inner_width
            height: Theme.px(132) - Theme.px(24)
            radius: Theme.px(6)
            color: card.surface_color
        }

        Repeater {
            objectName: "theme_preview_bars"
            model: [0, 1, 2, 3, 4]
            delegate: Rectangle {
                required property real modelData
                x: 0.29 * card.inner_width
                y: Theme.px(20) * modelData + Theme.px(15)
                width: 0.65 * card.inner_width
                height: Math.abs(modelData) < 1e-6 ? Theme.px(15) : Theme.px(11)
                radius: Theme.px(4)
                color: card.bar_color(modelData)
            }
        }
    }

    Text {
        id: title_text
        objectName: "theme_title"
        x: Theme.px(12)
        y: Theme.px(12) + Theme.px(132) + Theme.px(8)
        width: card.inner_width
        text: card.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: Theme.px(16)
        font.weight: Font.Bold
        color: Theme.ink_7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        objectName: "theme_state_row"
        x: Theme.px(12)
        // The title's cell takes what the fixed 236 px leave over, so the
        // state row keeps the card's 12 px bottom padding, as the preview
        // keeps the top one; it never rises into the title.
        y: Math.max(title_text.y + title_text.height + Theme.px(8), card.height - Theme.px(12) - height)
        width: card.inner_width
        height: card.state_row_height

        Text {
            id: active_badge
            objectName: "theme_active_badge"
            visible: card.active
            height: parent.height
            width: Math.max(parent.width - Theme.px(68) - 2 * Theme.px(4), 0)
            text: qsTr("Activo")
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: Theme.px(13)
            color: Theme.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        SettingsRowActionButton {
            id: apply_button
            objectName: "theme_apply_button"
            visible: !card.active
            x: parent.width - width
            width: natural_width
            height: Theme.px(38)
            text: qsTr("Aplicar")
            // The gallery is passed by with Tab: the card's button never takes the focus.
            activeFocusOnTab: false
            onClicked: card.apply()
        }

        Rectangle {
            objectName: "theme_in_use"
            visible: card.active
            x: parent.width - width
            width: Theme.px(68)
            height: Theme.px(34)
            radius: Theme.px(8)
            color: Theme.surface_14
            border.width: 1
            border.color: Theme.surface_5

            Text {
                objectName: "theme_in_use_text"
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                text: qsTr("En uso")
                font.pixelSize: Theme.px(13)
                font.weight: Font.Bold
                color: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
