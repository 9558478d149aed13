# The add-songs picker's header (title, search, selection and summary rows)
# and the results scaffolding of the library pages.
list(APPEND MELVO_QML_FILES
  library_results/LibraryResultsPage.qml
)
