import QtQuick
import Melvo

// The dark box with the text that every tooltip shows. Its width follows
// the text from 52 px at the interface size up to the window's width; a
// text wider than the window wraps onto further lines, so the whole text
// is always shown.
Rectangle {
    id: bubble

    property string text: ""
    // The TooltipTriggerArea whose tooltip this is, untyped as the area
    // names this type; null for a bubble of no area.
    property var area: null
    readonly property real text_natural_width: label.implicitWidth
    // The widest text area that still fits in the window; unlimited while
    // the bubble is in no window.
    readonly property real text_room: Window.width > 0 ? Math.max(Window.width - Theme.px(10), Theme.px(42)) : Infinity
    readonly property real text_width: Math.min(Math.max(text_natural_width, Theme.px(42)), text_room)
    readonly property bool wraps: text_natural_width > text_width

    // The containing popup sizes itself from these.
    implicitWidth: text_width + Theme.px(10)
    implicitHeight: wraps ? wrapped.implicitHeight + Theme.px(4) : Theme.px(18)
    width: implicitWidth
    height: implicitHeight

    // The bubble keeps its own dark colours in every look; none of the
    // palette's slots carries them.
    color: Theme.classic_look ? "#26213A" : (Theme.dark_mode ? "#25364B" : "#26364B")
    radius: Theme.px(3)

    // Measures the text on one line; the shown text wraps only when that
    // line does not fit.
    Text {
        id: label
        visible: false
        text: bubble.text
        textFormat: Text.PlainText
        font: wrapped.font
    }

    Text {
        id: wrapped
        objectName: "tooltip_text"
        x: Theme.px(5)
        y: Theme.px(2)
        width: bubble.text_width
        height: bubble.height - Theme.px(4)
        text: bubble.text
        textFormat: Text.PlainText
        // Font sizes are whole pixels: the scaled size is rounded.
        font.pixelSize: Math.round(Theme.px(11))
        color: Theme.classic_look ? "#F8F2FF" : "#F5F8FC"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: bubble.wraps ? Text.WrapAtWordBoundaryOrAnywhere : Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: bubble.text
    }
}
