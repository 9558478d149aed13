import QtQuick
import Melvo

// The support screen in the page area of the main window.
SupportDialog {
    id: dialog

    property MainWindow main_window: null

    contributions_available: main_window ? main_window.support_available : false
    handlers: main_window ? main_window.handlers : null
}
