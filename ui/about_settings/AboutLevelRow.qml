import QtQuick

// One row of the live levels behind the About banner's bars: it follows
// its row of the model, so a bar that reads it moves when the row changes.
Item {
    required property var modelData
}
