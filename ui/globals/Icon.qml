import QtQuick
import Melvo

// One of the built-in pictures, chosen by its exact name. A name that is
// not one of them draws nothing but keeps the size. The icon is its image
// itself: an item around it was one more object in every icon made.
Image {
    id: icon

    property string name: ""
    // Tinted pictures take this colour; the others keep their own.
    property color color: Theme.icon_color

    width: Theme.px(20)
    height: Theme.px(20)
    fillMode: Image.PreserveAspectFit
    smooth: true
    // A user's size bindings take their values after this one is first
    // read, one side at a time: until both sides have one the picture
    // would be drawn at no size, so it is not asked for.
    source: icon.width > 0 && icon.height > 0 ? IconSet.source(icon.name, icon.color, icon.width, icon.height) : ""
    Accessible.role: Accessible.Graphic
}
