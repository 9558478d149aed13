import QtQuick
import Melvo

// The support screen. This is its interface towards the main window's
// support host with a plain body; the full screen replaces the body.
Rectangle {
    id: dialog

    property bool contributions_available: false
    property bool open_failed: false
    property string continue_label: qsTr("Continuar a PayPal")
    // The window's callbacks with a result; none while the window is gone.
    property MainWindowHandlers handlers: null

    // Opens the donation page; true when the browser was started.
    function open_support_page(): bool {
        return handlers ? handlers.open_support_page() : false
    }

    function continue_to_payment() {
        if (!contributions_available)
            return
        open_failed = !open_support_page()
    }

    color: "#F5F7FA"
}
