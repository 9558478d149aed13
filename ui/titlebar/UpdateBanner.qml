import QtQuick
import Melvo

// The update banner of the sidebar. Its slot places and sizes it; this is
// a plain body until the banner itself is built.
Rectangle {
    color: "#E6EEFB"
    radius: 10
}
