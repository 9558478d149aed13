pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Melvo

// The folders view while no folder is open: the music folders as a list
// (one row per source folder) or, in tree view, the flattened folder tree
// with chevrons and "Ver más subcarpetas" entries. Without music folders it
// only asks for one. Every action goes to the parent unchanged.
PageScrollView {
    id: browser

    // The source folders, one locator per row.
    property var folder_sources: []
    // The flattened folder tree (FolderEntry records).
    property var folder_entries: []
    property bool folder_tree_view: false
    // Passed to every check-box question, so that they are asked again
    // when it changes.
    property int folder_selection_revision: 0
    // Answers folder_selection_state(source, path, revision) with 0 not
    // selected, 1 a folder inside it selected, 2 selected.
    property var selection_source: null

    signal open_section(int kind, string source, string path)
    signal remove_source(int index)
    signal toggle_folder(string source, string path, bool load_more)
    signal toggle_folder_selection(string source, string path)

    readonly property int source_count: folder_sources && folder_sources.length !== undefined
                                        ? folder_sources.length : 0

    function state_of(source: string, path: string, revision: int): int {
        const answers = selection_source
        // Reading the handler's revision asks again once a handler is installed.
        return answers && answers.revision !== -1 ? Number(answers.folder_selection_state(source, path, revision)) : 0
    }

    ColumnLayout {
        id: column
        objectName: "browser_column"
        width: browser.width
        spacing: Theme.px(9)

        OptionalPart {
            objectName: "empty_text"
            active: browser.source_count === 0
            Layout.fillWidth: true
            Layout.preferredHeight: item ? (item as Text).implicitHeight : 0
            Text {
                width: column.width
                text: qsTr("Agrega una carpeta para explorar tu música.")
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(15)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // The tree's entries stay in both modes; in list view each one is
        // an empty cell of the column.
        Repeater {
            model: browser.folder_entries
            delegate: FolderBrowserEntry {
                id: tree_entry
                required property var modelData
                required property int index
                entry: modelData
                entry_index: index
                tree_view: browser.folder_tree_view
                entry_width: column.width
                selection_state: browser.state_of(tree_entry.source, tree_entry.path, browser.folder_selection_revision)
                onOpen_section: (kind, source, path) => browser.open_section(kind, source, path)
                onRemove_source: (index) => browser.remove_source(index)
                onToggle_folder: (source, path, load_more) => browser.toggle_folder(source, path, load_more)
                onToggle_folder_selection: (source, path) => browser.toggle_folder_selection(source, path)
            }
        }

        Repeater {
            model: browser.folder_tree_view ? [] : browser.folder_sources
            delegate: FolderTreeRow {
                id: source_row
                required property var modelData
                required property int index
                readonly property string locator: String(modelData)
                Layout.fillWidth: true
                Layout.preferredHeight: height
                folder_name: locator
                top_level: true
                removable: true
                show_checkbox: true
                selection_state: browser.state_of(locator, "", browser.folder_selection_revision)
                onClicked: browser.open_section(FilterKind.Source, source_row.locator, "")
                onRemove_clicked: browser.remove_source(source_row.index)
                onToggle_selection: browser.toggle_folder_selection(source_row.locator, "")
            }
        }
    }
}
