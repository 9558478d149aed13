# Runs inside `cmake --install`: writes the desktop entry with the program's
# installed path and installs it (DESTDIR honoured, listed in the manifest).
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  get_filename_component(prefix "${prefix}" ABSOLUTE)
endif()
set(MELVO_INSTALLED_PROGRAM "${prefix}/${MELVO_INSTALL_BINDIR}/melvo")
# One folder per destination: installs into two places at once must not
# write each other's entry.
string(MD5 destination_key "$ENV{DESTDIR}${prefix}")
set(entry "${MELVO_DESKTOP_ENTRY_WORK_DIR}/${destination_key}/io.github.qorvath.Melvo.desktop")
configure_file("${MELVO_DESKTOP_ENTRY_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${MELVO_INSTALL_DATADIR}/applications" TYPE FILE FILES "${entry}")
