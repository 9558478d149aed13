import QtQuick
import Melvo

// The "Notificaciones" section of the settings; its options are still to come.
Item {
    id: page

    property SettingsHost settings: null

    implicitHeight: Theme.px(40)
}
