import QtQuick
import Melvo

// The licences of the player's main components, one row each.
Column {
    id: page

    padding: Theme.px(16)
    spacing: Theme.px(12)

    LicenceRow {
        width: page.width - 2 * page.padding
        name: "C++ (libstdc++)"
        licence: "GPL-3.0 WITH GCC-exception-3.1"
    }
    LicenceRow {
        width: page.width - 2 * page.padding
        name: "Qt"
        licence: "LGPL-3.0 / GPL-2.0 / GPL-3.0"
    }
    LicenceRow {
        objectName: "sqlite_row"
        width: page.width - 2 * page.padding
        name: "SQLite"
        licence: qsTr("Dominio público")
    }
    LicenceRow {
        width: page.width - 2 * page.padding
        name: "TagLib"
        licence: "LGPL-2.1 / MPL-1.1"
    }
    LicenceRow {
        width: page.width - 2 * page.padding
        name: "alsa-lib"
        licence: "LGPL-2.1"
    }
    LicenceRow {
        objectName: "last_row"
        width: page.width - 2 * page.padding
        name: "libmpg123 / libsndfile"
        licence: "LGPL-2.1"
    }
}
