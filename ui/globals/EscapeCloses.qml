import QtQuick
import QtQuick.Templates as T

// Escape closes what this lies in while it is open, as a click outside or
// its own close button does, also while the keyboard stays where it was
// when it opened: a popup or panel that takes no keyboard never sees the
// key itself. A popup is named in `popup`; a panel that is no popup says
// whether it is `open` and closes itself on `close_requested`.
Item {
    id: closer

    property T.Popup popup: null
    property bool open: popup !== null && popup.opened

    signal close_requested()

    Shortcut {
        sequence: "Esc"
        enabled: closer.open
        onActivated: {
            if (closer.popup !== null)
                closer.popup.close()
            else
                closer.close_requested()
        }
    }
}
