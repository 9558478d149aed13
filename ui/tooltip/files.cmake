list(APPEND MELVO_QML_FILES tooltip/TooltipTriggerArea.qml tooltip/TooltipHoverParts.qml tooltip/TooltipPopup.qml tooltip/TooltipBubble.qml
  tooltip/WholeTextTooltip.qml)
