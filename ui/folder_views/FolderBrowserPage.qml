import QtQuick
import Melvo

// The folder browser inside the content host: the host's folder lists and
// check-box revision go in, the browser's actions go out to the host's
// callbacks. With the host gone it reads nothing and forwards nothing.
FolderBrowser {
    id: page

    property MainContentHost host: null

    folder_sources: host && host.folder_list ? host.folder_list : []
    // The window's tree rows are FolderEntry records already.
    folder_entries: host && host.folder_tree_rows ? host.folder_tree_rows : []
    folder_tree_view: host ? host.catalog_folder_tree === true : false
    folder_selection_revision: host && host.folder_selection_revision !== undefined
                               ? Number(host.folder_selection_revision) : 0
    selection_source: host ? host.handlers : null

    onOpen_section: (kind, source, path) => {
        if (host && source !== "")
            host.open_collection(kind, source, path)
    }
    onRemove_source: (index) => { if (host) host.remove_music_folder(index) }
    onToggle_folder: (source, path, load_more) => { if (host) host.load_folder_children(source, path, load_more) }
    onToggle_folder_selection: (source, path) => { if (host) host.count_folder_selection(source, path) }
}
