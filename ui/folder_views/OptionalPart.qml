pragma ComponentBehavior: Bound
import QtQuick

// A part that exists only while `active`: it is made when `active` turns on
// and destroyed when it turns off, and the slot takes the part's size and
// shows only while the part exists (so columns and rows skip it). A
// Repeater over 0 or 1 makes the part because Qt 6.4's Loader cannot create
// a component bound to the file that declares it; the part fills an
// explicitly sized slot only if it says so (anchors.fill: parent).
// The Repeater itself is made when the slot is first active: views make
// many slots that stay empty, and a Repeater with its delegate model costs
// about twice what the bare slot does.
Item {
    id: slot

    property bool active: false
    // The part, declared in the using file so that it sees that file's ids.
    default property Component part
    // The part while it exists, else null.
    property Item item: null
    property Repeater maker: null

    function make_maker() {
        if (slot.active && slot.maker === null)
            slot.maker = maker_component.createObject(slot) as Repeater
    }

    visible: item !== null
    implicitWidth: item ? item.width : 0
    implicitHeight: item ? item.height : 0
    onActiveChanged: make_maker()
    Component.onCompleted: make_maker()

    Component {
        id: maker_component
        Repeater {
            model: slot.active ? 1 : 0
            delegate: slot.part
            onItemAdded: (index, added) => slot.item = added
            onItemRemoved: slot.item = null
        }
    }
}
