list(APPEND MELVO_QML_FILES
  columns_dialog/ColumnDragHandle.qml
  columns_dialog/ColumnMoveButton.qml
  columns_dialog/ColumnToggleRow.qml
  columns_dialog/ColumnsDialog.qml)
