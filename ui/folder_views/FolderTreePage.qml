import QtQuick
import Melvo

// The open folder (or source) above its song list: the folder's tree with
// its subfolders shown, headed by one top-level row with the chevron
// pointing down. A click on the header leaves the folder.
FolderTree {
    id: page

    property MainContentHost host: null

    readonly property int kind: host ? host.filter_category : FilterKind.Unfiltered
    // A folder inside a source shows its path there; a source its own
    // folder, which is the open collection's title (its locator).
    tree_root_folder: !host ? "" : kind === FilterKind.Directory ? String(host.filter_value) : String(host.filter_title)
    subfolders_expanded: true
    compact_indent: true
    onHeader_clicked: if (host) host.close_collection()
}
