pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The notice card's cover square: the picture fitted inside it, or a
// "music" icon while the track has none.
Rectangle {
    id: box

    property var cover_image
    property bool has_cover: false

    objectName: "notice_cover"
    x: Theme.px(10)
    y: Theme.px(10)
    width: Theme.px(52)
    height: Theme.px(52)
    radius: Theme.px(7)
    color: Theme.surface_3

    OptionalPart {
        objectName: "notice_cover_image"
        active: box.has_cover
        FittedImage {
            width: Theme.px(52)
            height: Theme.px(52)
            image: box.cover_image
            Accessible.role: Accessible.Graphic
        }
    }
    OptionalPart {
        objectName: "notice_cover_placeholder"
        active: !box.has_cover
        x: Theme.px(16)
        y: Theme.px(16)
        Icon {
            width: Theme.px(20)
            height: Theme.px(20)
            name: "music"
            color: Theme.accent
        }
    }
}
