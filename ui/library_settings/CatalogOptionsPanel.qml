import QtQuick
import Melvo

// The catalog options at the foot of the Library settings page: how songs
// are labelled and sorted, how the folders view browses, and bringing
// excluded songs back. The format and sort buttons step through their
// choices; the panel asks its page to store the new value and then reports
// both values. The folder view button only asks for the other mode: its
// label changes when the page's value comes back.
Item {
    id: panel

    property string catalog_display: ""
    property string catalog_sort: ""
    property bool catalog_folder_tree: false

    signal display_edited(string display)
    signal sort_edited(string sort)
    signal catalog_view_changed(string display, string sort)
    signal catalog_folder_tree_changed(bool tree)
    signal restore_excluded_songs()

    readonly property var sort_cycle: ["title-asc", "artist-asc", "album-asc", "duration-asc",
                                       "title-desc", "artist-desc", "album-desc", "duration-desc"]

    readonly property string format_label: catalog_display === "filename" ? qsTr("Nombre de archivo")
                                         : catalog_display === "details" ? qsTr("Detalles completos")
                                         : qsTr("Título y artista")
    readonly property string sort_label: {
        switch (catalog_sort) {
        case "title-asc": return qsTr("Título · A–Z")
        case "artist-asc": return qsTr("Artista · A–Z")
        case "album-asc": return qsTr("Álbum · A–Z")
        case "duration-asc": return qsTr("Duración · menor primero")
        case "title-desc": return qsTr("Título · Z–A")
        case "artist-desc": return qsTr("Artista · Z–A")
        case "album-desc": return qsTr("Álbum · Z–A")
        default: return qsTr("Duración · mayor primero")
        }
    }
    readonly property string folder_view_label: catalog_folder_tree ? qsTr("Explorar carpetas · Árbol")
                                                                    : qsTr("Explorar carpetas · Lista plana")
    readonly property string restore_label: qsTr("Restaurar canciones excluidas")

    function next_display(display: string): string {
        if (display === "title-artist")
            return "filename"
        if (display === "filename")
            return "details"
        return "title-artist"
    }

    function next_sort(sort: string): string {
        const at = sort_cycle.indexOf(sort)
        return at >= 0 && at < sort_cycle.length - 1 ? sort_cycle[at + 1] : "title-asc"
    }

    function format_clicked() {
        display_edited(next_display(catalog_display))
        catalog_view_changed(catalog_display, catalog_sort)
    }

    function sort_clicked() {
        sort_edited(next_sort(catalog_sort))
        catalog_view_changed(catalog_display, catalog_sort)
    }

    // The row's and the columns' insets are fixed pixels, not scaled.
    readonly property real inset: 8
    readonly property real column_width: Math.max((width - 2 * inset - Theme.scaled_6px) / 2, 0)
    readonly property real column_height: 2 * inset + format_title.height + Theme.px(4) + Theme.px(32)

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: panel.width
        spacing: Theme.px(6)

        Text {
            objectName: "catalog_explanation"
            width: parent.width
            text: qsTr("Define cómo se muestran y ordenan las canciones.")
            font.pixelSize: Theme.px(12)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            objectName: "catalog_choice_row"
            width: parent.width
            height: panel.column_height + 2 * panel.inset

            Item {
                x: panel.inset
                y: panel.inset
                width: panel.column_width
                height: panel.column_height

                Text {
                    id: format_title
                    x: panel.inset
                    y: panel.inset
                    width: Math.max(parent.width - 2 * panel.inset, 0)
                    text: qsTr("Formato de las canciones")
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(12)
                    color: Theme.ink_4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                LibraryPageButton {
                    objectName: "catalog_format_button"
                    x: panel.inset
                    y: format_title.y + format_title.height + Theme.px(4)
                    width: Math.max(parent.width - 2 * panel.inset, 0)
                    text: panel.format_label
                    onClicked: panel.format_clicked()
                }
            }

            Item {
                x: panel.inset + panel.column_width + Theme.scaled_6px
                y: panel.inset
                width: panel.column_width
                height: panel.column_height

                Text {
                    id: sort_title
                    x: panel.inset
                    y: panel.inset
                    width: Math.max(parent.width - 2 * panel.inset, 0)
                    text: qsTr("Ordenar por")
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(12)
                    color: Theme.ink_4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                LibraryPageButton {
                    objectName: "catalog_sort_button"
                    x: panel.inset
                    y: sort_title.y + sort_title.height + Theme.px(4)
                    width: Math.max(parent.width - 2 * panel.inset, 0)
                    text: panel.sort_label
                    onClicked: panel.sort_clicked()
                }
            }
        }

        LibraryPageButton {
            objectName: "catalog_folder_view_button"
            width: Math.max(parent.width, 0)
            text: panel.folder_view_label
            onClicked: panel.catalog_folder_tree_changed(!panel.catalog_folder_tree)
        }

        LibraryPageButton {
            objectName: "catalog_restore_button"
            width: Math.max(parent.width, 0)
            text: panel.restore_label
            onClicked: panel.restore_excluded_songs()
        }
    }
}
