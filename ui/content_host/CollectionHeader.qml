pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The banner over the songs of one open album or artist: its cover (or the
// category's icon while it has none), its name, a line with the album's
// artist, the kind and the number of songs, and the buttons that play the
// collection or add it to the queue. It shows what the host gives it and
// hands both presses back without arguments.
Item {
    id: header

    // "Álbumes" for an album; any other value is taken as an artist.
    property int collection_kind: FilterKind.Unfiltered
    property string collection_name: ""
    // The album's artist; never shown for an artist.
    property string collection_artist: ""
    property int song_count: 0
    // Cover images of the collection; only the first one is shown.
    property var cover_images: []

    signal play_clicked()
    signal enqueue_clicked()

    readonly property bool album: collection_kind === FilterKind.Albums
    readonly property real tile_size: Theme.px(174)
    readonly property real gap: Theme.px(22)
    readonly property var first_cover: cover_images && cover_images.length > 0 ? cover_images[0] : undefined
    readonly property string artist_prefix: album && collection_artist !== "" ? collection_artist + " · " : ""
    readonly property string kind_and_count: (album ? qsTr("Álbum · ") : qsTr("Artista · "))
        + LabelTranslator.count_text(song_count, " canción", " canciones")
    readonly property string subtitle: artist_prefix + kind_and_count

    height: Math.max(Theme.px(197), text_column.height)

    Rectangle {
        id: tile
        objectName: "cover_frame"
        width: header.tile_size
        height: header.tile_size
        radius: Theme.px(10)
        color: Theme.surface_3

        Icon {
            objectName: "cover_placeholder"
            anchors.centerIn: parent
            width: Theme.px(45)
            height: Theme.px(45)
            name: header.album ? "albums" : "artists"
            color: Theme.accent
        }

        // Present while the collection has a cover; drawn over the icon.
        Repeater {
            model: header.cover_images && header.cover_images.length > 0 ? 1 : 0
            delegate: FittedImage {
                objectName: "cover_image"
                width: header.tile_size
                height: header.tile_size
                image: header.first_cover
                crop: true
                radius: Theme.px(10)
            }
        }
    }

    // The texts and the buttons, centred as one block beside the cover. The
    // column may shrink to nothing: its texts elide, the buttons keep their
    // widths.
    Column {
        id: text_column
        objectName: "text_column"
        x: header.tile_size + header.gap
        y: (header.height - height) / 2
        width: Math.max(0, header.width - x)
        spacing: Theme.px(8)

        Text {
            id: title_text
            objectName: "collection_title"
            width: text_column.width
            text: header.collection_name
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(28)
            font.weight: Font.Bold
            color: Theme.ink_7
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            WholeTextTooltip {
                shown: title_text
                area_name: "collection_title_tooltip"
            }
        }

        // The album's artist gives way first: the separator after it, the
        // kind and the count stay whole while the column can hold them. The
        // whole line is the subtitle's accessible name.
        Item {
            objectName: "collection_subtitle"
            readonly property string text: header.subtitle
            width: text_column.width
            height: subtitle_tail.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            Text {
                id: subtitle_artist
                objectName: "subtitle_artist"
                // Rounded up: a width a fraction short of the text's own
                // would cut a name that fits.
                width: Math.min(Math.ceil(implicitWidth),
                                Math.max(0, parent.width - subtitle_separator.width - subtitle_tail.implicitWidth))
                text: header.artist_prefix === "" ? "" : header.collection_artist
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(15)
                color: Theme.muted_3
                elide: Text.ElideRight
                maximumLineCount: 1

                WholeTextTooltip {
                    shown: subtitle_artist
                    area_name: "subtitle_artist_tooltip"
                }
            }

            Text {
                id: subtitle_separator
                objectName: "subtitle_separator"
                // Right after the drawn name: a cut name ends short of its box.
                x: Math.min(subtitle_artist.width, Math.ceil(subtitle_artist.contentWidth))
                width: Math.ceil(implicitWidth)
                text: header.artist_prefix === "" ? "" : " · "
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(15)
                color: Theme.muted_3
            }

            Text {
                id: subtitle_tail
                objectName: "subtitle_tail"
                x: subtitle_separator.x + subtitle_separator.width
                width: Math.max(0, parent.width - x)
                text: header.kind_and_count
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(15)
                color: Theme.muted_3
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            width: 1
            height: Theme.px(8)
        }

        // A column too narrow for both buttons side by side puts the queue
        // button under the play button, so neither runs past the page's
        // margin into the panel beside it; the block still fits the header.
        Item {
            id: button_row
            objectName: "button_row"
            readonly property bool stacked: play_button.width + Theme.px(10) + queue_button.width > width
            width: text_column.width
            height: stacked ? 2 * Theme.px(38) + Theme.px(10) : Theme.px(38)

            HeaderActionButton {
                id: play_button
                objectName: "play_collection_button"
                button_height: Theme.px(38)
                icon: "play"
                text: header.album ? qsTr("Reproducir álbum") : qsTr("Reproducir canciones")
                rest_colour: Theme.accent
                content_colour: Theme.on_accent
                onClicked: header.play_clicked()
            }

            HeaderActionButton {
                id: queue_button
                objectName: "queue_collection_button"
                x: button_row.stacked ? 0 : play_button.width + Theme.px(10)
                y: button_row.stacked ? Theme.px(38) + Theme.px(10) : 0
                button_height: Theme.px(38)
                icon: "list-plus"
                text: qsTr("Agregar a cola")
                content_colour: Theme.tint_4
                onClicked: header.enqueue_clicked()
            }
        }
    }
}
