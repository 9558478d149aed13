import QtQuick
import Melvo

// Says why the current library view lists nothing, with its way out.
Item {
    id: empty

    property int view_name: -1
    property int library_scope: FilterKind.Unfiltered
    property string search_text: ""
    property bool list_loading: false

    signal view_open_requested(int view)
    signal add_music_requested()

    readonly property real s: Theme.scale
    readonly property var view_titles: ({
        [ViewKey.Favorites]: qsTr("Aún no tienes canciones favoritas"),
        [ViewKey.Recent]: qsTr("Aún no hay músicas recientes"),
        [ViewKey.Files]: qsTr("No hay archivos individuales"),
        [ViewKey.Songs]: qsTr("Aún no hay canciones indexadas"),
        [ViewKey.Albums]: qsTr("Aún no hay álbumes en tu biblioteca"),
        [ViewKey.Artists]: qsTr("Aún no hay artistas en tu biblioteca"),
        [ViewKey.Playlists]: qsTr("No hay PlayList locales")
    })
    // Only an open playlist is "this playlist"; a folder or source scope
    // is a selection.
    readonly property string title: list_loading ? qsTr("Buscando en tu biblioteca…")
        : library_scope === FilterKind.Playlist ? qsTr("Esta PlayList aún no tiene canciones")
        : library_scope !== FilterKind.Unfiltered ? qsTr("No hay canciones en esta selección")
        : search_text !== "" ? qsTr("No hay coincidencias")
        : view_titles[view_name] !== undefined ? view_titles[view_name]
        : qsTr("Aún no hay géneros en tu biblioteca")
    readonly property string hint: list_loading ? ""
        : library_scope !== FilterKind.Unfiltered ? qsTr("No hay resultados con los filtros actuales.")
        : search_text !== "" ? qsTr("Prueba con otro título, artista, álbum o nombre de archivo.")
        : view_name === ViewKey.Favorites ? qsTr("Marca una canción con el corazón para encontrarla aquí.")
        : view_name === ViewKey.Recent ? qsTr("Aquí aparecerán las canciones que reproduzcas desde ahora.")
        : qsTr("Agrega música o una carpeta local para ver tu biblioteca aquí.")
    readonly property bool explore_shown: !list_loading && search_text === "" && view_name === ViewKey.Favorites
    readonly property bool add_shown: !list_loading && search_text === "" && view_name === ViewKey.Files

    Rectangle {
        objectName: "panel"
        anchors.fill: parent
        color: Theme.surface_6
        border.width: 1 * empty.s
        border.color: Theme.surface_5
        radius: 10 * empty.s
    }

    // A short window leaves less height than the texts need: they then
    // scroll in the panel rather than run over the pager below it.
    Flickable {
        id: scroller
        objectName: "empty_scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: texts.height + 16
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: texts
            x: 8
            width: Math.max(0, empty.width - 16)
            y: Math.max(8, (scroller.height - height) / 2)
            spacing: Theme.scaled_6px

            Item {
                width: parent.width
                height: 36 * empty.s + 8
                Icon {
                    x: Math.max(0, parent.width - width) / 2
                    y: 8
                    width: 36 * empty.s
                    height: 36 * empty.s
                    name: "music"
                    // The same blue in every theme.
                    color: "#4A91F5"
                }
            }
            Text {
                objectName: "title"
                width: parent.width
                text: empty.title
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 13 * empty.s
                font.weight: Font.Bold
                color: Theme.ink_5
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            EmptyStateActionButton {
                objectName: "explore_button"
                visible: empty.explore_shown
                width: parent.width
                label: qsTr("Explorar canciones")
                onClicked: empty.view_open_requested(ViewKey.Songs)
            }
            EmptyStateActionButton {
                objectName: "add_button"
                visible: empty.add_shown
                width: parent.width
                label: qsTr("Agregar música")
                icon_name: "music-plus"
                onClicked: empty.add_music_requested()
            }
            Text {
                objectName: "hint"
                width: parent.width
                text: empty.hint
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 13 * empty.s
                color: Theme.muted_4
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
