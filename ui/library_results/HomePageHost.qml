import QtQuick
import Melvo

// The home page's frame: one scroll view over the page's content column,
// which opens at its top each time the page is created, and the heading of
// the track shelf, which says whether the shelf holds search results.
Item {
    id: home

    // The library search text is not empty (blanks count as a search).
    property bool search_active: false
    // The counter line's numbers.
    property int song_count: 0
    property int album_count: 0
    property int artist_count: 0
    // Ids of the track shelf's rows, as decimal text, and the upper bound of
    // the rows that the shelf shows.
    property var shelf_ids: []
    property int shelf_limit: 0
    readonly property int shelf_count: Math.min(shelf_limit, shelf_ids ? shelf_ids.length : 0)

    // Raised by the home page's cards and shelf rows; the ids are row ids.
    signal open_view(string view_name)
    signal play_track(string id)
    signal enqueue_track(string id)
    signal toggle_favorite(string id)
    // The home page's sections above and below the heading row.
    property alias sections_above: above.data
    property alias sections_below: below.data
    // The home page's element that follows the heading in its row.
    property alias heading_companion: companion_slot.data
    // The widest minimum width among those sections.
    property real sections_minimum_width: 0

    readonly property string heading_text: search_active ? qsTr("Resultados") : qsTr("Escuchado recientemente")
    readonly property alias scroll_view: view
    readonly property alias content_column: view.column

    PageScrollView {
        id: view
        objectName: "scroll_view"
        anchors.fill: parent
        column_minimum_width: home.sections_minimum_width

        Column {
            id: above
            width: view.width
        }

        Item {
            id: heading_row
            objectName: "heading_row"
            width: view.width
            height: Math.max(results_heading.implicitHeight, companion_slot.childrenRect.height)
            implicitWidth: results_heading.implicitWidth

            Text {
                id: results_heading
                objectName: "results_heading"
                width: Math.max(0, heading_row.width - (companion_slot.childrenRect.width > 0
                                                        ? companion_slot.childrenRect.width + Theme.px(10) : 0))
                height: heading_row.height
                text: home.heading_text
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.NoWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Item {
                id: companion_slot
                objectName: "heading_companion"
                x: heading_row.width - width
                width: childrenRect.width
                height: heading_row.height
            }
        }

        Column {
            id: below
            width: view.width
        }
    }
}
