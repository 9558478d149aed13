import QtQuick
import Melvo

// Gives its item a tooltip, made the first time the pointer comes over it.
// A tooltip area is two items with a timer and a drop watcher; a song list
// shows several buttons per row that are never pointed at, and every item
// of a row costs time on each scrolled frame. It works on disabled items
// too, as the always-present area did.
HoverHandler {
    id: lazy

    property string text: ""
    // The tooltip area once made, null before the first hover.
    property Item area: null

    readonly property Component area_component: Component {
        TooltipTriggerArea {
            objectName: "tooltip_area"
            anchors.fill: parent
        }
    }

    onHoveredChanged: {
        if (hovered && lazy.area === null && lazy.parent !== null)
            lazy.area = lazy.area_component.createObject(lazy.parent, { text: Qt.binding(() => lazy.text) })
    }
}
