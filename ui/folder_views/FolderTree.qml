import QtQuick
import Melvo

// The open folder's tree as the folder page shows it: its header row
// stands for the folder (or the source) whose subfolders the page lists,
// with the chevron and the fold or show action of those subfolders. The
// row's own look holds; the page sets the inputs and answers the header.
FolderTreeRow {
    id: tree

    // The folder whose subfolders the tree lists.
    property string tree_root_folder: ""
    property bool subfolders_expanded: false
    // Indented as a top-level folder (14 px instead of 42 px), on the
    // stronger background.
    property bool compact_indent: false

    // A click on the header row.
    signal header_clicked()

    folder_name: tree_root_folder
    expanded: subfolders_expanded
    top_level: compact_indent
    // What the header offers for the subfolders ("Plegar subcarpetas" or
    // "Mostrar subcarpetas"), for assistive technology.
    Accessible.description: expander_tooltip
    onClicked: header_clicked()
}
