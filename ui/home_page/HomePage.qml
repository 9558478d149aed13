pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The page of the view "Mi música": a title with the library counters,
// shortcuts into the library, the recently played songs (or, while a
// search is active, the matching songs) and the suggestions, in one column
// that scrolls vertically and opens at its top. It keeps no data: the host
// binds every input and answers the four callbacks.
Item {
    id: home

    property int song_count: 0
    property int album_count: 0
    property int artist_count: 0
    property bool searching: false
    // The first rows of the row lists are the listed songs; the
    // suggestions follow them.
    property int recent_row_count: 0
    property var suggestion_reasons: []
    property var row_titles: []
    property var row_artists: []
    property var row_durations: []
    property var row_covers: []
    property var row_favourites: []
    property var row_disabled: []
    property var row_track_ids: []

    // A library view name, never translated.
    signal open_section(int view)
    // A song's track id as decimal text.
    signal play_track(double id)
    signal queue_track(double id)
    signal toggle_favourite_track(double id)

    readonly property real content_width: view.column.width
    readonly property int suggestion_count: !searching && suggestion_reasons && suggestion_reasons.length !== undefined
                                            ? suggestion_reasons.length : 0
    readonly property string counters_text: LabelTranslator.count_text(song_count, " canción · ", " canciones · ")
        + LabelTranslator.count_text(album_count, " álbum · ", " álbumes · ")
        + LabelTranslator.count_text(artist_count, " artista", " artistas")
    readonly property alias scroll_view: view

    // An entry of a row list; a missing entry reads as the fallback.
    function value_at(list: var, index: int, fallback: var): var {
        return list && index >= 0 && index < list.length && list[index] !== undefined && list[index] !== null
            ? list[index] : fallback
    }
    function text_at(list: var, index: int): string {
        return String(value_at(list, index, ""))
    }

    // The song table's inputs and requests, bound to this page's.
    function set_up_shelf(section: var) {
        section.row_count = Qt.binding(() => home.recent_row_count)
        section.row_titles = Qt.binding(() => home.row_titles)
        section.row_artists = Qt.binding(() => home.row_artists)
        section.row_durations = Qt.binding(() => home.row_durations)
        section.row_covers = Qt.binding(() => home.row_covers)
        section.row_favourites = Qt.binding(() => home.row_favourites)
        section.row_disabled = Qt.binding(() => home.row_disabled)
        section.row_track_ids = Qt.binding(() => home.row_track_ids)
        section.play_track.connect(id => home.play_track(id))
        section.queue_track.connect(id => home.queue_track(id))
        section.toggle_favourite_track.connect(id => home.toggle_favourite_track(id))
    }

    // A suggestion card's values: the suggestions follow the shown songs in
    // the row lists.
    function set_up_card(card: var, slot: var) {
        const row = () => Math.max(home.recent_row_count, 0) + slot.index
        card.reason = Qt.binding(() => Number(slot.modelData))
        card.title = Qt.binding(() => home.text_at(home.row_titles, row()))
        card.cover = Qt.binding(() => home.value_at(home.row_covers, row(), ""))
        card.unavailable = Qt.binding(() => home.value_at(home.row_disabled, row(), false) === true)
        card.song_key = Qt.binding(() => Number(home.value_at(home.row_track_ids, row(), 0)))
        card.play_track.connect(id => home.play_track(id))
    }

    PageScrollView {
        id: view
        objectName: "scroll_view"
        anchors.fill: parent
        // The view reaches past the page's sides by the room it keeps
        // beside the column: the column keeps the page's width, and the
        // cards' borders at its edges are drawn whole.
        anchors.leftMargin: -side_room
        anchors.rightMargin: -side_room
        side_room: 2
        spacing: Theme.px(12)

        OptionalPart {
            objectName: "title"
            active: !home.searching
            Text {
                width: home.content_width
                text: qsTr("Inicio · Tu biblioteca personal")
                elide: Text.ElideRight
                font.pixelSize: Theme.px(20)
                font.weight: Font.Bold
                color: Theme.ink_7
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        OptionalPart {
            objectName: "counters"
            active: !home.searching
            Text {
                width: home.content_width
                text: home.counters_text
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        OptionalPart {
            objectName: "gap"
            active: !home.searching
            Item {
                width: home.content_width
                height: Theme.px(16)
            }
        }

        OptionalPart {
            objectName: "shortcut_heading"
            active: !home.searching
            Text {
                width: home.content_width
                text: qsTr("Accesos a tu música")
                elide: Text.ElideRight
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        OptionalPart {
            objectName: "shortcut_row"
            active: !home.searching
            HomeShortcutRow {
                width: home.content_width
                song_count: home.song_count
                onOpen_section: (name) => home.open_section(name)
            }
        }

        // Always present: the list's heading and, while browsing, the link
        // to the whole history.
        Item {
            id: heading_row
            objectName: "heading_row"
            width: home.content_width
            height: Math.max(results_heading.implicitHeight, link_slot.item ? (link_slot.item as HomeRecentLink).height : 0)

            Text {
                id: results_heading
                objectName: "results_heading"
                width: Math.max(0, heading_row.width - (link_slot.item ? (link_slot.item as HomeRecentLink).width + Theme.px(10) : 0))
                height: heading_row.height
                text: home.searching ? qsTr("Resultados") : qsTr("Escuchado recientemente")
                elide: Text.ElideRight
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            OptionalPart {
                id: link_slot
                objectName: "recent_link"
                active: !home.searching
                x: heading_row.width - (item ? (item as HomeRecentLink).width : 0)
                HomeRecentLink {
                    label: qsTr("Ver recientes")
                    onClicked: home.open_section(ViewKey.Recent)
                }
            }
        }

        OptionalPart {
            objectName: "recent_empty_text"
            active: home.recent_row_count === 0
            HomeRecentEmptyText {
                width: home.content_width
                searching: home.searching
            }
        }

        // Read from its file while it has songs to list: naming its type
        // would read the table's files (its rows, cells, buttons and covers)
        // with the window, though an empty library never shows it.
        Loader {
            objectName: "shelf_section"
            active: home.recent_row_count > 0
            visible: item !== null
            width: home.content_width
            source: "HomeShelfSection.qml"
            onLoaded: home.set_up_shelf(item)
        }

        OptionalPart {
            objectName: "suggestions_heading"
            active: !home.searching
            Text {
                width: home.content_width
                text: qsTr("Redescubre tu biblioteca")
                elide: Text.ElideRight
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        OptionalPart {
            objectName: "suggestions_empty_text"
            active: !home.searching && home.suggestion_count === 0
            Text {
                width: home.content_width
                text: qsTr("Cuando agregues música y empieces a escucharla, aparecerán sugerencias aquí.")
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        OptionalPart {
            objectName: "suggestions_row"
            active: !home.searching && home.suggestion_count > 0
            // Side by side while every card holds its reason whole, else
            // one under another.
            Flow {
                id: suggestions
                width: home.content_width
                spacing: Theme.px(17)
                readonly property real widest_need: {
                    let widest = 0
                    for (let i = 0; i < suggestion_cards.count; ++i) {
                        const slot = suggestion_cards.itemAt(i) as Loader
                        if (slot && slot.item)
                            widest = Math.max(widest, slot.item.implicitWidth)
                    }
                    return widest
                }
                readonly property int per_line: home.suggestion_count * widest_need
                                                + spacing * (home.suggestion_count - 1) > width
                                                ? 1 : Math.max(home.suggestion_count, 1)
                readonly property real card_width: Math.max(0, (width - spacing * (per_line - 1)) / per_line)

                Repeater {
                    id: suggestion_cards
                    model: home.suggestion_reasons
                    // Each card is read from its file, as the song table is.
                    delegate: Loader {
                        id: card_slot
                        required property var modelData
                        required property int index
                        width: suggestions.card_width
                        source: "SuggestionCard.qml"
                        onLoaded: home.set_up_card(item, card_slot)
                    }
                }
            }
        }
    }
}
