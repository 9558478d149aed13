# The card grid of the albums, artists and genres views, with the artists
# view's A–Z rows under its first row of cards.
list(APPEND MELVO_QML_FILES
  collection_grid/ArtistIndexRow.qml
  collection_grid/ArtistAlphabetBrowser.qml
  collection_grid/GenreArtistCell.qml
  collection_grid/GenreArtistList.qml
)
