import QtQuick
import QtQuick.Templates as T
import Melvo

// The credits dialog over the whole main window. Clicks never close it;
// only the dialog's own close request does.
T.Popup {
    id: popup

    property bool licences_shown: false
    signal close_requested()

    x: 0
    y: 0
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose

    contentItem: CreditsDialog {
        objectName: "credits_dialog"
        focus: true
        width: popup.width
        height: popup.height
        showing_licences: popup.licences_shown
        onShowing_licencesChanged: popup.licences_shown = showing_licences
        onClose: popup.close_requested()
    }
}
