import QtQuick
import QtQuick.Templates as T

// A scroll view on the templates with the bars of the controls' Basic look:
// a thin rounded handle that shows while the view moves and fades out after
// it. The pages that scroll as one column use it, so that the home page,
// the first thing the window shows, does not bring in the whole controls
// module with its style. The bars are set here, in a file of their own: a
// template view links the bars its own file gives it to its content, not
// those a user of it adds.
T.ScrollView {
    id: view

    component BasicBar: T.ScrollBar {
        id: bar
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        padding: 2
        visible: policy !== T.ScrollBar.AlwaysOff
        minimumSize: orientation === Qt.Horizontal ? height / width : width / height
        contentItem: Rectangle {
            implicitWidth: bar.interactive ? 6 : 2
            implicitHeight: bar.interactive ? 6 : 2
            radius: width / 2
            // The Basic style's "dark" and "mid".
            color: bar.pressed ? "#353637" : "#bdbdbd"
            opacity: 0.0
            states: State {
                name: "active"
                when: bar.policy === T.ScrollBar.AlwaysOn || (bar.active && bar.size < 1.0)
                PropertyChanges { bar.contentItem.opacity: 0.75 }
            }
            transitions: Transition {
                from: "active"
                SequentialAnimation {
                    PauseAnimation { duration: 450 }
                    NumberAnimation { target: bar.contentItem; duration: 200; property: "opacity"; to: 0.0 }
                }
            }
        }
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    T.ScrollBar.vertical: BasicBar {
        parent: view
        x: view.mirrored ? 0 : view.width - width
        y: view.topPadding
        height: view.availableHeight
        active: view.T.ScrollBar.horizontal.active
    }
    T.ScrollBar.horizontal: BasicBar {
        parent: view
        x: view.leftPadding
        y: view.height - height
        width: view.availableWidth
        active: view.T.ScrollBar.vertical.active
    }
}
