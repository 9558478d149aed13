pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The page buttons at the foot of the "Mis PlayList" panel: "Anterior"
// while a page lies before the one shown, "Siguiente" while the last
// request found playlists after it. Each starts at its label's width and
// the two share what is left of the strip equally, 8 px apart. A step
// moves the host's page by twelve playlists and asks for that page.
Item {
    id: pager

    property MainContentHost host: null

    readonly property bool previous_shown: host !== null && host.playlist_page_offset > 0
    readonly property bool next_shown: PlaylistPickerState.many_playlists
    readonly property int shown_count: (previous_shown ? 1 : 0) + (next_shown ? 1 : 0)
    // Not scaled.
    readonly property real gap: shown_count === 2 ? 8 : 0
    readonly property real least_width: Theme.px(20)
    readonly property real previous_natural: previous_measure.implicitWidth + least_width
    readonly property real next_natural: next_measure.implicitWidth + least_width
    readonly property real spare: width - gap - (previous_shown ? previous_natural : 0)
        - (next_shown ? next_natural : 0)
    readonly property real previous_width: Math.max(least_width, previous_natural + spare / Math.max(1, shown_count))
    readonly property real next_width: Math.max(least_width, next_natural + spare / Math.max(1, shown_count))

    implicitWidth: (previous_shown ? previous_natural : 0) + (next_shown ? next_natural : 0) + gap
    implicitHeight: shown_count > 0 ? Theme.px(32) : 0
    height: implicitHeight

    // Without the host the page stays where the handler puts an unknown
    // one: the first.
    function step(pages: int) {
        if (host)
            host.turn_playlist_page(pages)
        else
            PlaylistPickerState.refresh_playlists("", 0)
    }

    // The labels measured as the buttons draw them, also while a button
    // is absent.
    Text {
        id: previous_measure
        visible: false
        text: qsTr("Anterior")
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
    }

    Text {
        id: next_measure
        visible: false
        text: qsTr("Siguiente")
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
    }

    Repeater {
        model: pager.previous_shown ? 1 : 0
        delegate: PlaylistPageButton {
            objectName: "previous_page"
            width: pager.previous_width
            label: previous_measure.text
            onClicked: pager.step(-1)
        }
    }

    Repeater {
        model: pager.next_shown ? 1 : 0
        delegate: PlaylistPageButton {
            objectName: "next_page"
            x: pager.previous_shown ? pager.previous_width + pager.gap : 0
            width: pager.next_width
            label: next_measure.text
            onClicked: pager.step(1)
        }
    }
}
