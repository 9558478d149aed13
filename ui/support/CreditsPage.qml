import QtQuick
import Melvo

// The credits: who makes the player, what it is built with, and thanks.
// Its height is what its cells ask for; it holds nothing to click.
Column {
    id: page

    // The credited names are names, never translated.
    readonly property string author_name: "Melvo Studio"
    readonly property string founder_name: "Melvo Studio"

    Rectangle {
        objectName: "header_card"
        width: page.width
        height: Theme.px(114)
        radius: Theme.px(12)
        color: SurfaceTones.tone_a
        border.width: 1
        border.color: Theme.surface_5

        Image {
            x: Theme.px(17)
            y: Theme.px(24)
            width: Theme.px(66)
            height: Theme.px(66)
            fillMode: Image.PreserveAspectFit
            smooth: true
            source: "image://melvo-icon/brand/256x256"
            Accessible.role: Accessible.Graphic
        }

        Column {
            x: Theme.px(101)
            width: Math.max(page.width - Theme.px(113), 0)
            y: Math.max((parent.height - height) / 2, 0)
            spacing: Theme.px(5)

            CreditsTitleText {
                width: parent.width
                font.pixelSize: Theme.px(21)
                text: "Melvo Music Player"
            }
            CreditsSmallText {
                width: parent.width
                font.pixelSize: Theme.px(14)
                color: Theme.ink_4
                text: qsTr("Desarrollado por") + " " + page.author_name
            }
            CreditsSmallText {
                width: parent.width
                text: qsTr("Proyecto fundado por") + " " + page.founder_name
            }
        }
    }

    Item { width: 1; height: Theme.px(20) }

    CreditsTitleText {
        width: page.width
        text: qsTr("Tecnologías y bibliotecas")
    }

    Item { width: 1; height: Theme.px(5) }

    CreditsSmallText {
        width: page.width
        text: qsTr("Tecnologías que utilizamos para desarrollar Melvo.")
    }

    Item { width: 1; height: Theme.px(11) }

    Rectangle {
        objectName: "technology_card"
        width: page.width
        height: Theme.px(202)
        radius: Theme.px(11)
        color: SurfaceTones.tone_b
        border.width: 1
        border.color: Theme.surface_5

        Column {
            x: Theme.px(12)
            width: Math.max(page.width - Theme.px(24), 0)

            CreditsTechRow {
                objectName: "language_row"
                width: parent.width
                caption: qsTr("Lenguaje de programación")
                icon: "monitor"
                value: "C++"
                accent: Theme.dark_mode ? "#69D4DF" : "#008B9C"
            }
            Rectangle { width: parent.width; height: 1; color: Theme.surface_5 }
            CreditsTechRow {
                width: parent.width
                caption: qsTr("Motor de interfaz gráfica")
                icon: "appearance"
                value: "Qt"
                accent: Theme.dark_mode ? "#BEAFFF" : "#7356CF"
            }
            Rectangle { width: parent.width; height: 1; color: Theme.surface_5 }
            CreditsTechRow {
                objectName: "database_row"
                width: parent.width
                caption: qsTr("Base de datos local")
                icon: "library"
                value: "SQLite"
                accent: Theme.dark_mode ? "#8ABFFF" : "#2673CF"
            }
        }
    }

    Item { width: 1; height: Theme.px(22) }

    CreditsTitleText {
        width: page.width
        text: qsTr("Agradecimientos especiales")
    }

    Item { width: 1; height: Theme.px(5) }

    CreditsSmallText {
        width: page.width
        text: qsTr("A mis padres, por enseñarme a soñar, perseverar y nunca rendirme.")
    }

    Item { width: 1; height: Theme.px(3) }

    CreditsSmallText {
        objectName: "last_line"
        width: page.width
        text: qsTr("Y a mi familia, por su apoyo incondicional.")
    }
}
