import QtQuick
import Melvo

// The support view in the page area of the main window.
SupportDialog {
    id: dialog

    property MainWindow main_window: null

    objectName: "support_dialog"

    support_available: main_window ? main_window.support_available : false
    handlers: main_window ? main_window.handlers : null
}
