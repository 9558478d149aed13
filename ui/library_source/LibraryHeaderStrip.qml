pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The seven library sections as equal tabs. The keys passed to `open_view`
// are the Spanish section names in every language.
Item {
    id: strip

    property string content_view_name: ""
    property string filter_category: ""
    property real content_width: 0

    signal open_view(string view_name)

    readonly property var sections: [
        { key: "Canciones", label: qsTr("Canciones") },
        { key: "Recientes", label: qsTr("Recientes") },
        { key: "Favoritos", label: qsTr("Favoritos") },
        { key: "Álbumes", label: qsTr("Álbumes") },
        { key: "Artistas", label: qsTr("Artistas") },
        { key: "Géneros", label: qsTr("Géneros") },
        { key: "Carpetas", label: qsTr("Carpetas") }
    ]

    // Each tab is judged on its own: a view and an opened item may point at
    // two different sections, and then both tabs are current.
    function section_active(key: string): bool {
        const view = content_view_name;
        const scope = filter_category;
        if (key === "Canciones")
            return view === "Canciones" && scope !== "Álbumes" && scope !== "Artistas" && scope !== "Géneros"
                   && scope !== "Fuente";
        if (key === "Carpetas")
            return view === "Carpetas" || scope === "Fuente";
        if (key === "Recientes" || key === "Favoritos")
            return view === key;
        return view === key || scope === key;
    }

    x: Theme.px(36)
    width: Math.max(0, content_width - 2 * Theme.px(36))
    height: Theme.px(47)

    Repeater {
        model: strip.sections
        delegate: TabButton {
            required property var modelData
            required property int index
            objectName: "tab_" + index
            x: index * strip.width / 7
            width: strip.width / 7
            name: modelData.label
            active: strip.section_active(modelData.key)
            onClicked: strip.open_view(modelData.key)
        }
    }
}
