pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The seven library sections as equal tabs. The keys passed to `open_view`
// are the Spanish section names in every language.
Item {
    id: strip

    property int content_view: -1
    property int filter_category: FilterKind.Unfiltered
    property real content_width: 0

    signal open_view(int view)

    readonly property var sections: [
        { key: ViewKey.Songs, label: qsTr("Canciones") },
        { key: ViewKey.Recent, label: qsTr("Recientes") },
        { key: ViewKey.Favorites, label: qsTr("Favoritos") },
        { key: ViewKey.Albums, label: qsTr("Álbumes") },
        { key: ViewKey.Artists, label: qsTr("Artistas") },
        { key: ViewKey.Genres, label: qsTr("Géneros") },
        { key: ViewKey.Folders, label: qsTr("Carpetas") }
    ]

    // Each tab is judged on its own: a view and an opened item may point at
    // two different sections, and then both tabs are current.
    function section_active(key: int): bool {
        const view = content_view;
        const scope = filter_category;
        if (key === ViewKey.Songs)
            return view === ViewKey.Songs && scope !== FilterKind.Albums && scope !== FilterKind.Artists && scope !== FilterKind.Genres
                   && scope !== FilterKind.Source;
        if (key === ViewKey.Folders)
            return view === ViewKey.Folders || scope === FilterKind.Source;
        if (key === ViewKey.Recent || key === ViewKey.Favorites)
            return view === key;
        return view === key || (scope !== FilterKind.Unfiltered && scope === CatalogKeys.group_kind(key));
    }

    // The tabs share the column's width (the host's less its side margins)
    // equally while every label fits its share. Where they do not (Spanish
    // and English at the default window size), each tab takes its label's
    // width plus an equal part of what is left; when the labels need more
    // than the column, the tabs take their compact size, closer together.
    // The strip never runs into the margins: it ends where the divider and
    // the pages under it end.
    readonly property real label_gap: Theme.px(12)
    readonly property real compact_gap: Theme.px(4)
    readonly property real inset: Theme.px(36)
    readonly property real column_width: Math.max(0, content_width - 2 * inset)
    readonly property var regular_needs: tab_needs(false)
    readonly property bool compact_tabs: sum(regular_needs) > column_width
    readonly property var needs: compact_tabs ? tab_needs(true) : regular_needs
    readonly property var tab_widths: Theme.share_width(needs, width)

    function tab_needs(compact: bool): var {
        let result = [];
        for (let i = 0; i < tabs.count; ++i) {
            const tab = tabs.itemAt(i) as TabButton;
            result.push(tab ? (compact ? tab.compact_label_width + compact_gap : tab.regular_label_width + label_gap) : 0);
        }
        return result;
    }
    function sum(values: var): real {
        let total = 0;
        for (const value of values)
            total += value;
        return total;
    }
    function tab_x(index: int): real {
        let x = 0;
        for (let i = 0; i < index && i < tab_widths.length; ++i)
            x += tab_widths[i];
        return x;
    }

    width: column_width
    x: inset
    height: Theme.px(47)

    Repeater {
        id: tabs
        model: strip.sections
        delegate: TabButton {
            required property var modelData
            required property int index
            objectName: "tab_" + index
            x: strip.tab_x(index)
            width: index < strip.tab_widths.length ? strip.tab_widths[index] : 0
            compact: strip.compact_tabs
            name: modelData.label
            active: strip.section_active(modelData.key)
            onClicked: strip.open_view(modelData.key)
        }
    }
}
