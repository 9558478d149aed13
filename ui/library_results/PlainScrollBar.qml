import QtQuick

// A scroll bar in the controls' Basic look for a flickable: a thin rounded
// handle that shows while the flickable moves, or the bar is pressed or
// hovered, and fades out after it. Made of plain items, so a view that
// scrolls needs neither the controls nor their templates for its bar.
Item {
    id: bar

    // A bar's policy, in the controls' order.
    enum BarPolicy { AsNeeded, AlwaysOff, AlwaysOn }

    required property Flickable flick
    required property int orientation
    property int policy: PlainScrollBar.AsNeeded
    // Shown at rest too while the bar across from it moves.
    property bool linked_active: false
    readonly property bool vertical: orientation === Qt.Vertical
    // The visible share of the content and where it starts, 0 to 1.
    readonly property real size: vertical ? bar.flick.visibleArea.heightRatio : bar.flick.visibleArea.widthRatio
    readonly property real position: vertical ? bar.flick.visibleArea.yPosition : bar.flick.visibleArea.xPosition
    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse
    readonly property bool moving: vertical ? bar.flick.movingVertically : bar.flick.movingHorizontally
    readonly property bool self_active: moving || pressed || hovered
    readonly property bool active: self_active || linked_active
    readonly property alias handle: handle
    // The platform's choice, as for the controls (untyped in Qt 6.4).
    readonly property var style_hints: Qt.styleHints
    readonly property bool hover_effects: style_hints.useHoverEffects

    readonly property real padding: 2
    readonly property real track_length: (vertical ? height : width) - 2 * padding
    readonly property real thickness: (vertical ? width : height) - 2 * padding
    // The handle is never shorter than the bar is thick.
    readonly property real minimum_size: track_length > 0 ? Math.min(1, thickness / track_length) : 0
    readonly property real visual_size: size >= 1 ? 1 : Math.max(size, minimum_size)
    readonly property real visual_position: size >= 1 ? 0
        : Math.min(Math.max(position / (1 - size), 0), 1) * (1 - visual_size)
    // Where in the handle the pointer took hold, as a share of the track.
    property real hold: 0

    function scroll_to(share) {
        const free = 1 - visual_size
        const fraction = free > 0 ? Math.min(Math.max(share, 0), free) / free : 0
        if (vertical)
            bar.flick.contentY = bar.flick.originY + fraction * Math.max(bar.flick.contentHeight - bar.flick.height, 0)
        else
            bar.flick.contentX = bar.flick.originX + fraction * Math.max(bar.flick.contentWidth - bar.flick.width, 0)
    }

    function share_at(point) {
        return track_length > 0 ? ((vertical ? point.y : point.x) - padding) / track_length : 0
    }

    visible: policy !== PlainScrollBar.AlwaysOff
    implicitWidth: vertical ? 6 + 2 * padding : 0
    implicitHeight: vertical ? 0 : 6 + 2 * padding
    Accessible.role: Accessible.ScrollBar

    Rectangle {
        id: handle
        x: bar.vertical ? bar.padding : bar.padding + bar.visual_position * bar.track_length
        y: bar.vertical ? bar.padding + bar.visual_position * bar.track_length : bar.padding
        width: bar.vertical ? bar.thickness : bar.visual_size * bar.track_length
        height: bar.vertical ? bar.visual_size * bar.track_length : bar.thickness
        radius: Math.min(width, height) / 2
        // The Basic style's "dark" and "mid".
        color: bar.pressed ? "#353637" : "#bdbdbd"
        opacity: 0.0
        states: State {
            name: "active"
            when: bar.policy === PlainScrollBar.AlwaysOn || (bar.active && bar.size < 1.0)
            PropertyChanges { handle.opacity: 0.75 }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: handle; duration: 200; property: "opacity"; to: 0.0 }
            }
        }
    }

    // A press beside the handle takes it by its middle there; a drag
    // moves it with the pointer. The wheel goes on to the flickable.
    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: bar.hover_effects
        preventStealing: true
        onPressed: mouse => {
            const at = bar.share_at(mouse)
            const inside = at >= bar.visual_position && at <= bar.visual_position + bar.visual_size
            bar.hold = inside ? at - bar.visual_position : bar.visual_size / 2
            bar.scroll_to(at - bar.hold)
        }
        onPositionChanged: mouse => {
            if (pressed)
                bar.scroll_to(bar.share_at(mouse) - bar.hold)
        }
    }
}
