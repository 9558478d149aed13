import QtQuick

// The queue view's one-line fields (its filter and the save form's name) in
// the controls' Basic look, made of a text input alone: nothing the window
// shows before the view loads the controls module with its style, so the
// view's first opening would load them for its fields, and each opening
// would make a control's parts around every field.
TextInput {
    id: field

    // Shown while the field is empty, and the field's accessible
    // description, as the standard field gives it.
    property string placeholderText: ""

    // The Basic field's own width at rest, unscaled: a layout gives the
    // field no less.
    readonly property real least_width: 200

    padding: 6
    leftPadding: 10
    // The Basic style's "text", "highlight" and "highlightedText".
    color: "#353637"
    selectionColor: "#0066ff"
    selectedTextColor: "#090909"
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.description: placeholderText

    Rectangle {
        objectName: "field_frame"
        z: -1
        width: field.width
        height: field.height
        // The Basic style's "base", "mid" and "highlight".
        color: "#ffffff"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? "#0066ff" : "#bdbdbd"
    }

    Text {
        objectName: "field_placeholder"
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText === ""
                 && (!field.activeFocus || field.horizontalAlignment !== Qt.AlignHCenter)
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        // The Basic style's "placeholderText".
        color: "#88353637"
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
    }
}
