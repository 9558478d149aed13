import QtQuick
import QtQuick.Templates as T
import Melvo

// The credits dialog over the whole main window. Clicks never close it;
// only the dialog's own close request does.
T.Popup {
    id: popup

    required property MainWindow main_window

    x: 0
    y: 0
    width: main_window ? main_window.width : 0
    height: main_window ? main_window.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose

    contentItem: CreditsDialog {
        objectName: "credits_dialog"
        focus: true
        licences_shown: popup.main_window ? popup.main_window.credits_licences_shown : false
        onLicences_shownChanged: {
            if (popup.main_window)
                popup.main_window.credits_licences_shown = licences_shown
        }
        onClose_requested: {
            if (popup.main_window)
                popup.main_window.close_credits()
        }
    }
}
