import QtQuick
import QtQuick.Window
import Melvo

// The frameless window is resized by a border 6 px wide along its edges and
// corners; a maximised window has none. Sized as the window.
Item {
    id: frame

    property bool maximized: false

    readonly property var handles: [
        { edges: WindowEdges.Top }, { edges: WindowEdges.Bottom },
        { edges: WindowEdges.Left }, { edges: WindowEdges.Right },
        { edges: WindowEdges.Top | WindowEdges.Left }, { edges: WindowEdges.Top | WindowEdges.Right },
        { edges: WindowEdges.Bottom | WindowEdges.Left }, { edges: WindowEdges.Bottom | WindowEdges.Right }
    ]

    Repeater {
        model: frame.maximized ? [] : frame.handles

        MouseArea {
            required property var modelData
            objectName: "resize_handle"
            readonly property real border: 6 * Theme.scale
            readonly property int edges: modelData.edges
            x: (edges & WindowEdges.Right) ? frame.width - border : 0
            y: (edges & WindowEdges.Bottom) ? frame.height - border : 0
            width: (edges & (WindowEdges.Left | WindowEdges.Right)) ? border : frame.width
            height: (edges & (WindowEdges.Top | WindowEdges.Bottom)) ? border : frame.height
            onPressed: Window.window.startSystemResize(edges)
        }
    }
}
