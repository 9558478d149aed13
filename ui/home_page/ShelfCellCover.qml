import QtQuick
import Melvo

// The cover cell of a home song row: the song's cover cropped to a rounded
// square, or the music note on the placeholder while it has none.
Rectangle {
    id: tile

    // The cover as an image value; empty shows the note.
    property var image: ""

    width: Theme.px(33)
    height: Theme.px(33)
    radius: Theme.px(5)
    color: Theme.surface_3
    clip: true

    Icon {
        objectName: "cover_placeholder"
        visible: !picture.has_image
        x: (tile.width - width) / 2
        y: (tile.height - height) / 2
        width: Theme.px(15)
        height: Theme.px(15)
        name: "music"
        color: Theme.accent
    }
    FittedImage {
        id: picture
        objectName: "cover_image"
        anchors.fill: parent
        crop: true
        image: tile.image
        Accessible.role: Accessible.Graphic
    }
}
