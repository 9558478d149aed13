import QtQuick

// A scroll view with the bars of the controls' Basic look: a thin rounded
// handle that shows while the view moves and fades out after it. The pages
// that scroll as one column use it, and the home page is the first thing
// the window shows, so it is a plain flickable with bars of its own: the
// controls' templates would bring in their whole module, its types and
// their registration with the window's first frame.
Flickable {
    id: view

    // Spacing for the content to use between its entries.
    property real spacing: 0
    // Held here rather than as children, which a flickable hands to its
    // content; each sits over the view's edge.
    readonly property PlainScrollBar vertical_bar: PlainScrollBar {
        objectName: "vertical_bar"
        parent: view
        flick: view
        orientation: Qt.Vertical
        x: view.width - width
        height: view.height
        z: 1
        linked_active: view.horizontal_bar.self_active
    }
    readonly property PlainScrollBar horizontal_bar: PlainScrollBar {
        objectName: "horizontal_bar"
        parent: view
        flick: view
        orientation: Qt.Horizontal
        y: view.height - height
        width: view.width
        z: 1
        linked_active: view.vertical_bar.self_active
    }

    clip: true
    implicitWidth: contentWidth
    implicitHeight: contentHeight
}
