# The UI globals and the icon set.
set(_melvo_globals_singletons
  globals/Theme.qml
  globals/VisualisationState.qml
)
set_source_files_properties(${_melvo_globals_singletons} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND MELVO_QML_FILES ${_melvo_globals_singletons} globals/Icon.qml globals/EscapeCloses.qml)

list(APPEND MELVO_UI_SOURCES
  globals/catalog_keys.h
  globals/globals_access.cpp globals/globals_access.h
  globals/icon_set.cpp globals/icon_set.h
  globals/image_providers.cpp globals/image_providers.h
  globals/label_translator.cpp globals/label_translator.h
  globals/queue_rows.cpp globals/queue_rows.h
  globals/row_models.h
  globals/state_globals.cpp globals/state_globals.h
  globals/style_palette.cpp globals/style_palette.h
  globals/theme_followers.cpp globals/theme_followers.h
  globals/shared_keys.h
  globals/window_picture.h
)

file(GLOB _melvo_icon_files RELATIVE ${CMAKE_CURRENT_LIST_DIR}/.. CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg ${CMAKE_CURRENT_LIST_DIR}/icons/*.png)
list(APPEND MELVO_UI_RESOURCES ${_melvo_icon_files})

list(APPEND MELVO_UI_LINKS melvo_locale)

# The generated type registrations include the C++ headers by bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR})
