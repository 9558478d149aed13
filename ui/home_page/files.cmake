# The home page of the view "Mi música": counters, shortcut cards, the
# recently played (or found) songs with their table header, and the
# suggestions.
list(APPEND MELVO_QML_FILES
  home_page/ShortcutCard.qml
  home_page/HomeShortcutRow.qml
  home_page/HomeRecentLink.qml
  home_page/HomeRecentEmptyText.qml
  home_page/HomeShelfList.qml
  home_page/ShelfRowActionsPopup.qml
  home_page/HomeShelfTrackRow.qml
  home_page/HomeShelfSection.qml
  home_page/SuggestionCard.qml
  home_page/HomePage.qml
)
