import QtQuick
import QtQuick.Templates as T

// Escape closes the popup this lies in while it is open, as a click outside
// does, also while the keyboard stays where it was when the popup opened:
// a popup that takes no keyboard never sees the key itself.
Item {
    id: closer

    required property T.Popup popup

    Shortcut {
        sequence: "Esc"
        enabled: closer.popup.opened
        onActivated: closer.popup.close()
    }
}
