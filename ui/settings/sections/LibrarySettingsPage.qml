pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The "Biblioteca" section: the music folders, adding one and rescanning,
// the scanning options and the catalog options. The page sends every change
// as an action and shows the values the window hands back; only the song
// format and sort are written back to the window at once, so the catalog
// options show the new choice before its handler has run.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property var folders: window_state.music_folders ? window_state.music_folders : []
    readonly property bool watch_library: window_state.watch_library
    readonly property bool scan_at_start: window_state.scan_at_start
    readonly property bool scan_subfolders: window_state.scan_subfolders
    readonly property int scan_minimum_mb: window_state.scan_minimum_mb
    // Linked both ways with the window.
    readonly property string catalog_display: window_state.catalog_display
    readonly property string catalog_sort: window_state.catalog_sort
    readonly property bool catalog_folder_tree: window_state.catalog_folder_tree
    // Folded each time the section is shown anew.
    property bool catalog_options_visible: false

    readonly property var minimum_sizes: [0, 1, 5]
    readonly property var minimum_size_actions: [SettingsAction.ScanMinimum0, SettingsAction.ScanMinimum1,
                                                 SettingsAction.ScanMinimum5]
    readonly property int minimum_index: minimum_sizes.indexOf(scan_minimum_mb) >= 0
                                         ? minimum_sizes.indexOf(scan_minimum_mb) : 3

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    function edit_display(display: string) {
        window_state.catalog_display = display
    }

    function edit_sort(sort: string) {
        window_state.catalog_sort = sort
    }

    implicitHeight: content.implicitHeight

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.surface_5
    }

    component Heading: Text {
        width: parent ? parent.width : 0
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component ScanRow: SettingsOptionRow {
        width: parent ? parent.width : 0
        height: Theme.px(64)
    }

    component FolderButton: LibraryPageButton {
        y: Theme.px(3)
        width: natural_width
        height: Theme.px(36)
        side_padding: Theme.px(14)
        label_size: Theme.px(13)
        label_color: Theme.tint_4
        bordered: true
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(10)

        Text {
            width: parent.width
            text: qsTr("Organiza las carpetas, el escaneo y la información de tu música.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Divider {}

        Heading { text: qsTr("Carpetas de música") }

        Repeater {
            model: page.folders.length === 0 ? 1 : 0
            delegate: Text {
                objectName: "no_folders_text"
                width: content.width
                text: qsTr("Todavía no hay carpetas de música.")
                font.pixelSize: Theme.px(15)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Divider {}

        Repeater {
            model: page.folders

            MusicFolderRow {
                id: folder_row
                required property int index
                required property var modelData
                objectName: "folder_row_" + index
                width: content.width
                folder_text: String(modelData)
                is_main_folder: index === 0
                onRemove_requested: {
                    if (page.settings)
                        page.settings.remove_music_folder(folder_row.index)
                }
            }
        }

        Item {
            width: parent.width
            height: Theme.px(42)

            FolderButton {
                id: add_folder
                objectName: "add_folder_button"
                text: qsTr("Agregar carpeta")
                plus_icon: true
                onClicked: page.send(SettingsAction.AddFolder)
            }

            FolderButton {
                objectName: "rescan_button"
                x: add_folder.width + Theme.px(10)
                text: qsTr("Revisar biblioteca")
                onClicked: page.send(SettingsAction.Rescan)
            }
        }

        Heading { text: qsTr("Escaneo de archivos") }

        Column {
            width: parent.width

            Divider {}

            ScanRow {
                objectName: "watch_row"
                title: qsTr("Detectar cambios automáticamente")
                description: qsTr("Actualizar cuando cambien los archivos de música.")
                has_switch: true
                active: true
                checked: page.watch_library
                onActivated: page.send(SettingsAction.WatchLibrary)
            }

            ScanRow {
                objectName: "scan_at_start_row"
                title: qsTr("Escanear al iniciar")
                description: qsTr("Comprobar las carpetas configuradas al abrir.")
                has_switch: true
                active: true
                checked: page.scan_at_start
                onActivated: page.send(SettingsAction.ScanAtStart)
            }

            ScanRow {
                objectName: "subfolders_row"
                title: qsTr("Incluir subcarpetas")
                description: qsTr("Buscar música en las carpetas interiores.")
                has_switch: true
                active: true
                checked: page.scan_subfolders
                onActivated: page.send(SettingsAction.ScanSubfolders)
            }

            ScanRow {
                objectName: "minimum_size_row"
                title: qsTr("Archivos de tamaño mínimo")
                description: qsTr("Omitir archivos muy pequeños durante el escaneo.")
                // A size set outside the three choices is shown as a fourth one.
                options: page.minimum_index < 3 ? [qsTr("Sin mínimo"), "1 MB", "5 MB"]
                                                : [qsTr("Sin mínimo"), "1 MB", "5 MB", page.scan_minimum_mb + " MB"]
                selected_index: page.minimum_index
                onOption_selected: (index) => {
                    if (index >= 0 && index < 3)
                        page.send(page.minimum_size_actions[index])
                }
            }
        }

        LibraryPageButton {
            objectName: "catalog_options_button"
            width: Math.min(natural_width, parent.width)
            text: page.catalog_options_visible ? qsTr("Ocultar opciones del catálogo") : qsTr("Opciones del catálogo")
            onClicked: page.catalog_options_visible = !page.catalog_options_visible
        }

        Repeater {
            model: page.catalog_options_visible ? 1 : 0
            delegate: CatalogOptionsPanel {
                objectName: "catalog_options_panel"
                width: content.width
                catalog_display: page.catalog_display
                catalog_sort: page.catalog_sort
                catalog_folder_tree: page.catalog_folder_tree
                onDisplay_edited: (display) => page.edit_display(display)
                onSort_edited: (sort) => page.edit_sort(sort)
                onCatalog_view_changed: (display, sort) => {
                    if (page.settings)
                        page.settings.set_catalog_options(display, sort)
                }
                onCatalog_folder_tree_changed: (tree) => {
                    if (page.settings)
                        page.settings.set_catalog_folder_tree(tree)
                }
                onRestore_excluded_songs: {
                    if (page.settings)
                        page.settings.restore_excluded_tracks()
                }
            }
        }
    }
}
