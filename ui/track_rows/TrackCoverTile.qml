import QtQuick
import Melvo

// The cover tile of a song row: the song's thumbnail cropped to the tile,
// or the music note while the song has none.
Rectangle {
    id: tile

    // The thumbnail as an image value; empty shows the note.
    property var image: ""

    width: Theme.px(33)
    height: Theme.px(33)
    radius: Theme.px(5)
    color: Theme.surface_3

    Image {
        objectName: "cover_placeholder"
        visible: !picture.has_image
        x: Theme.px(9)
        y: Theme.px(9)
        width: Theme.px(15)
        height: Theme.px(15)
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: IconSet.source("music", Theme.accent, width, height)
        Accessible.role: Accessible.Graphic
    }

    FittedImage {
        id: picture
        objectName: "cover_image"
        anchors.fill: parent
        crop: true
        // The picture keeps the tile's rounded corners.
        radius: tile.radius
        image: tile.visible ? tile.image : undefined
    }
}
