import QtQuick
import Melvo

// Says why the current library view lists nothing, with its way out.
Item {
    id: empty

    property string view_name: ""
    property string library_scope: ""
    property string search_text: ""
    property bool list_loading: false

    signal view_open_requested(string view_name)
    signal add_music_requested()

    readonly property real s: Theme.scale
    readonly property var view_titles: ({
        "Favoritos": qsTr("Aún no tienes canciones favoritas"),
        "Recientes": qsTr("Aún no hay músicas recientes"),
        "Archivos": qsTr("No hay archivos individuales"),
        "Canciones": qsTr("Aún no hay canciones indexadas"),
        "Álbumes": qsTr("Aún no hay álbumes en tu biblioteca"),
        "Artistas": qsTr("Aún no hay artistas en tu biblioteca"),
        "Listas": qsTr("No hay PlayList locales")
    })
    // Only an open playlist is "this playlist"; a folder or source scope
    // is a selection.
    readonly property string title: list_loading ? qsTr("Buscando en tu biblioteca…")
        : library_scope === "Lista" ? qsTr("Esta PlayList aún no tiene canciones")
        : library_scope !== "" ? qsTr("No hay canciones en esta selección")
        : search_text !== "" ? qsTr("No hay coincidencias")
        : view_titles[view_name] !== undefined ? view_titles[view_name]
        : qsTr("Aún no hay géneros en tu biblioteca")
    readonly property string hint: list_loading ? ""
        : library_scope !== "" ? qsTr("No hay resultados con los filtros actuales.")
        : search_text !== "" ? qsTr("Prueba con otro título, artista, álbum o nombre de archivo.")
        : view_name === "Favoritos" ? qsTr("Marca una canción con el corazón para encontrarla aquí.")
        : view_name === "Recientes" ? qsTr("Aquí aparecerán las canciones que reproduzcas desde ahora.")
        : qsTr("Agrega música o una carpeta local para ver tu biblioteca aquí.")
    readonly property bool explore_shown: !list_loading && library_scope === "" && search_text === ""
        && (view_name === "Favoritos" || view_name === "Recientes")
    readonly property bool add_shown: !list_loading && library_scope === "" && search_text === ""
        && !explore_shown

    Column {
        anchors.centerIn: parent
        width: Math.min(empty.width, 360 * empty.s)
        spacing: 8 * empty.s

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36 * empty.s
            height: 36 * empty.s
            name: "music"
            color: Theme.tint_2
        }
        Text {
            objectName: "title"
            width: parent.width
            text: empty.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16 * empty.s
            font.weight: Font.DemiBold
            color: Theme.ink_8
        }
        Text {
            objectName: "hint"
            width: parent.width
            text: empty.hint
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 13 * empty.s
            color: Theme.muted_3
        }
        RowIconButton {
            objectName: "action_button"
            visible: empty.explore_shown || empty.add_shown
            width: parent.width
            height: 32 * empty.s
            color: Theme.surface_7
            icon: empty.add_shown ? "music-plus" : ""
            tooltip_text: empty.add_shown ? qsTr("Agregar música") : qsTr("Explorar canciones")
            onClicked: empty.add_shown ? empty.add_music_requested() : empty.view_open_requested("Canciones")
            Text {
                anchors.centerIn: parent
                text: parent.tooltip_text
                font.pixelSize: 13 * empty.s
                color: Theme.ink_4
            }
        }
    }
}
