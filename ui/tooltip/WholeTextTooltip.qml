pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A cut text shows whole under the pointer: placed inside a Text that
// elides, it lays a tooltip area over the text while the text is cut.
Repeater {
    id: whole

    required property Text shown
    property string area_name: ""

    model: shown.truncated ? 1 : 0
    delegate: Component {
        TooltipTriggerArea {
            objectName: whole.area_name
            width: whole.shown.width
            height: whole.shown.height
            text: whole.shown.text
        }
    }
}
