pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A sub-folder of an opened folder in the library list: the folder row of
// the folder views, with its check box for the folder selection, centred
// in the list row. A click on it opens the folder; its check box asks the
// application's folder selection and toggles the folder in it.
Item {
    id: folder

    property LibraryListRow list_row: null
    readonly property MainContentHost host: list_row ? list_row.host : null
    // The folder's source and its path inside it.
    readonly property string source: list_row ? list_row.value : ""
    readonly property string path: list_row ? list_row.open_key : ""
    readonly property string detail: list_row ? list_row.subtitle : ""

    function selection_state(revision: int): int {
        const answers = host ? host.handlers : null
        // Reading the handlers' revision asks again once a handler is installed.
        return answers && answers.revision !== -1 && source !== ""
            ? Number(answers.folder_selection_state(source, path, revision)) : 0
    }

    component Entry: FolderTreeRow {
        objectName: "folder_entry"
        width: folder.width
        y: (folder.height - height) / 2
        folder_name: folder.list_row ? folder.list_row.title : ""
        show_checkbox: true
        selection_state: folder.selection_state(folder.host ? folder.host.folder_selection_revision : 0)
        onClicked: {
            if (folder.host && folder.source !== "")
                folder.host.open_collection(FilterKind.Directory, folder.source, folder.path)
        }
        onToggle_selection: {
            if (folder.host && folder.source !== "")
                folder.host.count_folder_selection(folder.source, folder.path)
        }
    }

    // The entry is made anew when its detail comes or goes (a reused row
    // takes the folder's values one by one): an entry whose detail appears
    // after it was made lays its detail out twice over.
    OptionalPart {
        active: folder.list_row !== null && folder.detail !== ""
        width: folder.width
        height: folder.height
        Entry {
            detail: folder.detail
        }
    }
    OptionalPart {
        active: folder.list_row !== null && folder.detail === ""
        width: folder.width
        height: folder.height
        Entry {}
    }
}
