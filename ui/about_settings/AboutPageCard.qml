pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The banner of the About page: the logo, the name with the version pill, a
// tagline and a credit line; on a wide enough card a sound-wave picture
// fills its right end. The card reacts to no input.
Rectangle {
    id: card

    property string version: ""
    property bool waveform_active: false
    readonly property bool wide: width >= Theme.px(595)

    height: Theme.px(135)
    radius: Theme.px(14)
    color: SurfaceTones.tone_a
    border.width: 1
    border.color: Theme.surface_5
    clip: true

    Repeater {
        model: card.wide ? 1 : 0
        delegate: AboutCardWaveform {
            objectName: "about_waveform"
            readonly property real box_width: Math.min(card.width - Theme.px(400), Theme.px(411))
            x: card.width - box_width
            width: box_width
            height: card.height
            live: card.waveform_active
            levels: VisualisationState.live_level_values
        }
    }

    Image {
        x: Theme.px(23)
        y: Theme.px(20)
        width: Theme.px(90)
        height: Theme.px(90)
        source: "image://melvo-icon/brand/256x256"
        sourceSize.width: 256
        sourceSize.height: 256
        fillMode: Image.PreserveAspectFit
        Accessible.role: Accessible.Graphic
    }

    Row {
        x: Theme.px(128)
        y: Theme.px(18)
        width: card.width - Theme.px(144)
        height: Theme.px(47)
        spacing: Theme.px(16)

        Text {
            width: Theme.px(122)
            height: parent.height
            // The product's name, never translated.
            text: "Melvo"
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.px(39)
            font.weight: 750
            color: Theme.dark_mode ? Theme.ink_8 : "#202344"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: version_pill.width
            height: parent.height
            PillLabel {
                id: version_pill
                objectName: "about_version_badge"
                y: (parent.height - height) / 2
                text: "v" + card.version
            }
        }
    }

    Text {
        x: Theme.px(129)
        y: Theme.px(67)
        width: card.width - Theme.px(145)
        text: qsTr("Tu música. Tu espacio. Sin complicaciones.")
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: Theme.px(16)
        color: Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        x: Theme.px(129)
        y: Theme.px(96)
        width: card.width - Theme.px(145)
        // The brand is a name, never translated.
        text: qsTr("Desarrollado por:") + " Melvo Studio"
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
