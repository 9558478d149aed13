import QtQuick
import Melvo

// A button of the playlist dialog: the playlists' text button, whose label
// is its tooltip. Unlike the page steps it takes the keyboard, so a delete
// confirmation, which has no field to press Return in, can be answered
// from the keyboard; Return or Space press it once per physical press.
PlaylistPageButton {
    keyboard_focusable: true
}
