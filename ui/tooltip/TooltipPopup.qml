import QtQuick
import QtQuick.Templates as T
import Melvo

// One open tooltip: a popup whose top left corner sits `popup_offset` below
// the pointer of its trigger area and that follows it. The popup is sized to
// its bubble, so keeping it inside the window keeps the whole bubble there.
// Like every popup it is drawn in the window's overlay, above the content,
// so no clipping ancestor of its trigger area cuts it. A template popup
// sized by its bubble alone: nothing of the controls style is needed, so
// the first tooltip, not the window, brings it in.
T.Popup {
    id: popup

    // Set by the trigger area, in its own coordinates; the popup is its child.
    property real pointer_x: 0
    property real pointer_y: 0
    property real popup_offset: 8
    property string text: ""
    readonly property TooltipBubble bubble: contentItem as TooltipBubble

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    x: pointer_x
    y: pointer_y + popup_offset
    // Above menus and dialogs, whose controls have tooltips too.
    z: 1000
    padding: 0
    // Margins of 0 hold the popup inside the window. A window drawn at its
    // output's scale by a layer of our own (a floating one) is that many
    // times larger than its popup layer, which is scaled as its content
    // is: the right and bottom margins take the difference.
    margins: 0
    readonly property Item layer: T.Overlay.overlay
    rightMargin: layer ? Math.max(layer.Window.width - layer.width, 0) : 0
    bottomMargin: layer ? Math.max(layer.Window.height - layer.height, 0) : 0
    closePolicy: T.Popup.NoAutoClose
    modal: false
    focus: false
    // Held inside the window, the bubble of a control near the window's
    // edge lies over the pointer: it takes neither the hover, whose loss
    // would close it and a rest open it again, over and over, nor a click
    // from the control under it.
    Component.onCompleted: (contentItem.parent as Item).containmentMask = no_point
    readonly property QtObject no_point: QtObject {
        function contains(point: point): bool {
            return false
        }
    }
    background: null
    enter: null
    exit: null

    contentItem: TooltipBubble {
        text: popup.text
        area: popup.parent
    }
}
