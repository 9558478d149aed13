import QtQuick
import QtQuick.Templates as T
import Melvo

// The credits dialog over the whole main window. Clicks never close it;
// only the dialog's own close request does. It fills the window part that
// made it and reports to it.
T.Popup {
    id: popup

    property WindowCredits owner: null
    property bool licences_shown: owner ? owner.licences_shown : false
    signal close_requested()

    onLicences_shownChanged: {
        if (owner)
            owner.licences_shown_edited(licences_shown)
    }
    onClose_requested: {
        if (owner)
            owner.close_credits()
    }

    x: 0
    y: 0
    width: owner ? owner.width : 0
    height: owner ? owner.height : 0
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
