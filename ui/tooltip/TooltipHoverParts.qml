import QtQuick

// What a tooltip area needs only once the pointer has visited it: the
// watch for the window's popup layer, the scroll watch and the drag watch.
// The area makes it at the pointer's first visit and keeps it; most of a
// window's areas are never visited, and these parts cost each area about a
// third of its size.
Item {
    id: parts

    // The TooltipTriggerArea that made these parts; held untyped, as the
    // area loads this file by name.
    required property var area

    anchors.fill: parent

    // Makes the window draw a frame, after which it hands the area the
    // pointer's place again; made parts do so by being added.
    function redraw() {
        frame_mark.x = frame_mark.x === 0 ? 1 : 0
    }
    Item {
        id: frame_mark
        width: 0
        height: 0
    }

    // The window's first popup may open while the pointer rests on the
    // area, and the layer it makes is added to the window's items before it
    // is wholly made, while it still names a plain item's class: it is
    // looked for again a moment after the window's items change.
    Connections {
        target: parts.area.has_hover && parts.area.popup_layer === null ? parts.Window.contentItem : null
        function onChildrenChanged() {
            layer_search.restart()
        }
    }
    Timer {
        id: layer_search
        interval: 0
        onTriggered: parts.area.find_popup_layer()
    }

    // The control's view scrolled while the pointer was on the control.
    Connections {
        target: parts.area.scroll_view
        function onContentYChanged() { parts.area.scrolled_away() }
        function onContentXChanged() { parts.area.scrolled_away() }
    }

    // Sees drags over the control without taking them from it.
    DropArea {
        anchors.fill: parent
        onEntered: function(drag) {
            drag.accepted = false
            parts.area.set_hover(false)
        }
    }
}
