pragma ComponentBehavior: Bound
import QtQuick

// A part that exists only while `active`: it is made when `active` turns on
// and destroyed when it turns off, and the slot takes the part's size and
// shows only while the part exists (so columns and rows skip it). A
// Repeater over 0 or 1 makes the part because Qt 6.4's Loader cannot create
// a component bound to the file that declares it; the part fills an
// explicitly sized slot only if it says so (anchors.fill: parent).
Item {
    id: slot

    property bool active: false
    // The part, declared in the using file so that it sees that file's ids.
    default property Component part
    // The part while it exists, else null.
    property Item item: null

    visible: item !== null
    implicitWidth: item ? item.width : 0
    implicitHeight: item ? item.height : 0

    Repeater {
        model: slot.active ? 1 : 0
        delegate: slot.part
        onItemAdded: (index, added) => slot.item = added
        onItemRemoved: slot.item = null
    }
}
