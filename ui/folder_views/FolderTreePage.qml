import QtQuick
import Melvo

// The open folder (or source) above its song list: one top-level row with
// the chevron pointing down. A click on it leaves the folder.
FolderTreeRow {
    id: page

    property MainContentHost host: null

    readonly property string kind: host ? String(host.filter_category) : ""
    // A folder inside a source shows its path there; a source its locator.
    folder_name: !host ? "" : kind === CatalogKeys.filter_directory ? String(host.filter_value) : String(host.filter_title)
    expanded: true
    top_level: true
    onClicked: if (host) host.close_collection()
}
