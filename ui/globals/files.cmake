# The UI globals and the icon set: append to MELVO_QML_FILES, MELVO_UI_SOURCES, MELVO_UI_RESOURCES, MELVO_UI_LINKS.
