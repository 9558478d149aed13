import QtQuick
import Melvo

// Laid over a control that explains itself on hover. After the pointer has
// rested `delay` ms on it, the area opens a tooltip `popup_offset` below the
// pointer that follows the pointer and closes when it leaves or a drag comes
// over the control. It never takes a pointer event from the control, and the
// popup is its child, so it goes away with the control. A control that is
// hidden (its menu closed, its view put away) or leaves its window never
// sees the pointer leave, so the area closes its tooltip then as well.
// While a menu or dialog is open above the control, such as the menu a
// click on it opened, the area keeps quiet: it closes its tooltip and does
// not wait, so no tooltip covers the menu; it waits afresh once the menu
// has closed. Tooltips of the menu's own entries still open.
Item {
    id: area

    property string text: ""
    property int delay: 500
    property real popup_offset: 8
    property bool has_hover: false
    property real pointer_x: 0
    property real pointer_y: 0
    // The open tooltip, null while none is shown. Untyped: naming the
    // popup's type would load the controls' templates with the window.
    property var popup_item: null
    property bool shown: false
    // A popup other than a tooltip is open in the window and this area is
    // not inside it. The overlay holds the open popups, the last opened last.
    readonly property bool under_popup: {
        const layer = has_hover ? area.popup_layer : null
        if (!layer)
            return false
        const open = layer.children
        for (let i = open.length - 1; i >= 0; --i) {
            const item = open[i]
            if (item.visible && !area.holds_tooltip(item))
                return !area.lies_in(item)
        }
        return false
    }

    signal show()
    signal close()

    // The layer the window's popups open on, null until the window's first
    // popup made it (none can be open before). Known by its class, as the
    // layer's own type belongs to the controls' templates, which the
    // window's start does without; the hover parts look for it again while
    // the window's first popup is being made.
    property Item popup_layer: null
    // Made from their file at the pointer's first visit and kept; untyped,
    // as naming their type would load their file with the area.
    property var hover_parts: null
    // The view the control scrolls in, while the pointer is on the control.
    // A wheel turned under a pointer that stays still moves the control
    // away from under it, and no pointer leave need follow: the scroll
    // itself ends the visit, and the pointer's next move over the control
    // starts a new one.
    property Flickable scroll_view: null
    property bool scrolled_off: false
    // Where in the window the pointer was last seen, NaN before it was.
    // The window hands its hover handlers the pointer's last place again
    // on every frame that changed something (a level bar, a scrolling
    // title, a field's blinking cursor) and items that moved under a still
    // pointer see it at a new place of their own: only a change of this
    // place is the pointer moving.
    property real scene_x: NaN
    property real scene_y: NaN

    function find_scroll_view(): Flickable {
        for (let up = area.parent; up; up = up.parent) {
            if (up instanceof Flickable)
                return up as Flickable
        }
        return null
    }

    function scrolled_away() {
        if (!has_hover)
            return
        set_hover(false)
        scrolled_off = true
    }

    function find_popup_layer() {
        const root = area.Window.contentItem
        const layers = root ? root.children : []
        for (let i = layers.length - 1; i >= 0; --i) {
            if (String(layers[i]).startsWith("QQuickOverlay(")) {
                popup_layer = layers[i]
                return
            }
        }
    }

    // Whether the area's control lies inside an item.
    function lies_in(item: Item): bool {
        for (let up = area.parent; up; up = up.parent) {
            if (up === item)
                return true
        }
        return false
    }

    // Whether an item of the overlay is an open tooltip's popup.
    function holds_tooltip(item: Item): bool {
        const parts = item.children
        for (let i = 0; i < parts.length; ++i) {
            if ((parts[i] as TooltipBubble) !== null)
                return true
        }
        return false
    }

    // One tooltip is open at a time in a window: the pointer can have
    // left an area whose leave nobody told it (a view opened over it).
    function close_other_tooltips() {
        if (popup_layer === null)
            find_popup_layer()
        const open = popup_layer ? popup_layer.children : []
        for (let i = open.length - 1; i >= 0; --i) {
            const parts = open[i].children
            for (let j = 0; j < parts.length; ++j) {
                const bubble = parts[j] as TooltipBubble
                if (bubble !== null && bubble.area !== null && bubble.area !== area)
                    bubble.area.hide_tooltip()
            }
        }
    }

    function open_popup() {
        close_popup()
        close_other_tooltips()
        // The popup is made from its file by name, so its types are read
        // when the first tooltip of the window opens.
        popup_item = Qt.createComponent("TooltipPopup.qml").createObject(area, {
            pointer_x: Qt.binding(function() { return area.pointer_x }),
            pointer_y: Qt.binding(function() { return area.pointer_y }),
            popup_offset: Qt.binding(function() { return area.popup_offset }),
            text: Qt.binding(function() { return area.text })
        })
        popup_item.open()
    }

    function close_popup() {
        const old = popup_item
        popup_item = null
        if (old)
            old.destroy()
    }

    function hide_tooltip() {
        wait.stop()
        if (!shown)
            return
        shown = false
        close_popup()
        close()
    }

    function start_wait() {
        if (under_popup)
            return
        if (delay <= 0) {
            shown = true
            open_popup()
            show()
            return
        }
        wait.restart()
    }

    // Later than the event being handled: a change made while the window
    // hands out its hovers is drawn in that same frame, and no frame after
    // it would hand the pointer's place out again.
    function redraw_for_hover() {
        if (!hover.hovered || hover_deliveries !== 1)
            return
        make_hover_parts()
        hover_parts.redraw()
    }

    function make_hover_parts() {
        if (hover_parts === null)
            hover_parts = Qt.createComponent("TooltipHoverParts.qml").createObject(area, { area: area })
    }

    function set_hover(inside: bool) {
        if (has_hover === inside)
            return
        has_hover = inside
        scrolled_off = false
        scroll_view = inside ? find_scroll_view() : null
        if (inside)
            make_hover_parts()
        if (inside && popup_layer === null)
            find_popup_layer()
        if (inside)
            start_wait()
        else
            hide_tooltip()
    }
    // A move before the tooltip opened starts the wait again; after that
    // the open popup follows the pointer through its bindings. The place
    // in the window is the area's own place mapped when not given.
    function move_pointer(x: real, y: real, window_x: real, window_y: real) {
        pointer_x = x
        pointer_y = y
        if (isNaN(window_x) || isNaN(window_y)) {
            const mapped = area.mapToItem(null, x, y)
            window_x = mapped.x
            window_y = mapped.y
        }
        const moved = window_x !== scene_x || window_y !== scene_y
        scene_x = window_x
        scene_y = window_y
        if (!moved)
            return
        if (scrolled_off && hover.hovered && x >= 0 && y >= 0 && x < width && y < height) {
            set_hover(true)
            return
        }
        if (has_hover && !shown && !under_popup)
            wait.restart()
    }

    onUnder_popupChanged: {
        if (under_popup)
            hide_tooltip()
        else if (has_hover)
            start_wait()
    }

    onVisibleChanged: if (!visible) area.set_hover(false)
    onWindowChanged: function(win) { if (!win) area.set_hover(false) }
    Component.onDestruction: close_popup()

    // The hover handler also takes a wheel turned over the control for the
    // pointer's coming, even where another item lies over the control and
    // takes the pointer's hover (a view opened over a list, a button over
    // its row); no hover leave follows there. A visit that begins where the
    // pointer was last seen, as such a wheel turn's does, starts only once
    // a hover has reached the area after the event that brought it: the
    // window hands its hover handlers the pointer's place again after a
    // frame that changed something, which the hover parts bring about.
    property int hover_deliveries: 0

    HoverHandler {
        id: hover
        onHoveredChanged: {
            area.hover_deliveries = 0
            if (!hovered)
                area.set_hover(false)
        }
        onPointChanged: {
            if (hovered && area.hover_deliveries < 2) {
                const window_x = point.scenePosition.x
                const window_y = point.scenePosition.y
                // Come to a new place, the pointer has moved: no wheel
                // turned where it last rested.
                const moved = window_x !== area.scene_x || window_y !== area.scene_y
                area.hover_deliveries = moved ? 2 : area.hover_deliveries + 1
                if (area.hover_deliveries === 2)
                    area.set_hover(true)
                else
                    hover_redraw.restart()
            }
            area.move_pointer(point.position.x, point.position.y, point.scenePosition.x, point.scenePosition.y)
        }
    }

    Timer {
        id: hover_redraw
        interval: 0
        onTriggered: area.redraw_for_hover()
    }

    Timer {
        id: wait
        interval: Math.max(area.delay, 0)
        onTriggered: {
            if (!area.has_hover || area.under_popup)
                return
            area.shown = true
            area.open_popup()
            area.show()
        }
    }
}
