pragma ComponentBehavior: Bound
import QtQuick

// The credits popup of the main window. It belongs to the window, not to
// the settings screen that asks for it, and at most one is open. Fills the
// window; the window keeps whether it is open and whether its licences are
// shown.
Item {
    id: part

    // Whether the licences are shown, as the window keeps it.
    property bool licences_shown: false
    // The open popup, null while none is. Untyped: naming the popup's type
    // would load the controls' templates with the window.
    property var popup: null

    signal licences_shown_edited(bool shown)
    signal shown_changed(bool shown)

    // Opens the credits with the licences folded, in place of any open ones.
    function open_credits() {
        licences_shown_edited(false)
        shown_changed(true)
        const previous = popup
        popup = null
        if (previous)
            previous.destroy()
        // Made from its file by name: the dialog and its pages are read on
        // their first showing rather than with the window, and the popup
        // holds this part typed, which a file named here could not.
        popup = Qt.createComponent("CreditsPopup.qml").createObject(part, { owner: part })
        popup.open()
        popup.forceActiveFocus()
    }

    function close_credits() {
        const open_popup = popup
        popup = null
        if (open_popup) {
            open_popup.close()
            open_popup.destroy()
        }
        shown_changed(false)
    }
}
