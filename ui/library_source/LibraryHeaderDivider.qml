import QtQuick
import Melvo

// The hairline under the section tabs; 1 px at every interface size.
Rectangle {
    property real content_width: 0

    x: Theme.px(36)
    width: Math.max(0, content_width - 2 * Theme.px(36))
    height: 1
    color: Theme.surface_4
}
