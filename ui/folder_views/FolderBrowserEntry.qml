pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Melvo

// One record of the flattened folder tree in the folder browser: a folder
// row, or the "Ver más subcarpetas" button that loads a folder's further
// subfolders. It takes room and input only while the tree view is on.
Item {
    id: entry_box

    // A FolderEntry record: path, source, title, depth, source_index,
    // song_count, expanded, is_more.
    property var entry: ({})
    property int entry_index: -1
    property bool tree_view: false
    property real entry_width: 0
    // The folder's check-box state, asked by the browser.
    property int selection_state: 0

    signal open_section(int kind, string source, string path)
    signal remove_source(int index)
    signal toggle_folder(string source, string path, bool load_more)
    signal toggle_folder_selection(string source, string path)

    readonly property string source: entry && entry.source !== undefined ? String(entry.source) : ""
    readonly property string path: entry && entry.path !== undefined ? String(entry.path) : ""
    readonly property int depth: entry && entry.depth !== undefined ? Number(entry.depth) : 0
    readonly property bool is_more: !!entry && entry.is_more === true
    readonly property real entry_height: tree_view ? (is_more ? Theme.px(36) : Theme.px(57)) : 0
    readonly property real indent: Theme.px(Math.min(Math.max(depth, 0), 8) * 24 + 14)

    // A closed tree view keeps the entry in the column at no height.
    Layout.fillWidth: true
    Layout.preferredHeight: entry_height
    Layout.minimumHeight: entry_height
    Layout.maximumHeight: entry_height
    implicitHeight: entry_height

    Item {
        objectName: "entry_content"
        visible: entry_box.tree_view
        width: entry_box.entry_width
        height: entry_box.entry_height

        OptionalPart {
            objectName: "more_button"
            active: entry_box.is_more
            ActionButton {
                objectName: "more_body"
                x: entry_box.indent
                y: (entry_box.entry_height - height) / 2
                width: more_label.implicitWidth + Theme.px(20)
                height: Theme.px(32)
                radius: Theme.px(7)
                rest_fill: Theme.surface_7
                tooltip: more_label.text
                onTriggered: entry_box.toggle_folder(entry_box.source, entry_box.path, true)

                Text {
                    id: more_label
                    x: Theme.px(10)
                    height: Theme.px(32)
                    text: qsTr("Ver más subcarpetas")
                    elide: Text.ElideRight
                    font.pixelSize: Theme.px(15)
                    font.weight: Font.DemiBold
                    color: Theme.ink_6
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        OptionalPart {
            objectName: "folder_row"
            active: !entry_box.is_more
            FolderTreeRow {
                width: entry_box.entry_width
                height: entry_box.entry_height
                folder_name: entry_box.entry && entry_box.entry.title !== undefined ? String(entry_box.entry.title) : ""
                depth: entry_box.depth
                show_expander: true
                expanded: !!entry_box.entry && entry_box.entry.expanded === true
                top_level: entry_box.depth === 0
                removable: entry_box.depth === 0
                show_checkbox: true
                selection_state: entry_box.selection_state
                detail: entry_box.depth > 0
                    ? LabelTranslator.count_text(Number(entry_box.entry.song_count) || 0, " canción", " canciones") : ""
                onClicked: entry_box.open_section(entry_box.depth !== 0 ? FilterKind.Directory : FilterKind.Source,
                                                  entry_box.source, entry_box.path)
                onRemove_clicked: entry_box.remove_source(Number(entry_box.entry.source_index) || 0)
                onToggle_expanded: entry_box.toggle_folder(entry_box.source, entry_box.path, false)
                onToggle_selection: entry_box.toggle_folder_selection(entry_box.source, entry_box.path)
            }
        }
    }
}
