# Runs inside `cmake --install`: writes the desktop entry with the program's
# installed path and installs it (DESTDIR honoured, listed in the manifest).
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  get_filename_component(prefix "${prefix}" ABSOLUTE)
endif()
set(program "${prefix}/${MELVO_INSTALL_BINDIR}/melvo")

# The Exec key's rules: "%" starts a field code, a path with a reserved
# character is quoted (with ", `, $ and \ escaped inside the quotes), and
# the key's own string escaping then doubles each backslash.
string(REPLACE "%" "%%" exec "${program}")
set(quote FALSE)
foreach(reserved " " "\t" "\"" "'" "\\" ">" "<" "~" "|" "&" "$" "*" "?" "#" "(" ")" "`")
  string(FIND "${exec}" "${reserved}" at)
  if(at GREATER -1)
    set(quote TRUE)
  endif()
endforeach()
string(FIND "${exec}" ";" at)
if(quote OR at GREATER -1)
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
set(MELVO_INSTALLED_PROGRAM "${exec}")

# One folder per destination: installs into two places at once must not
# write each other's entry.
string(MD5 destination_key "$ENV{DESTDIR}${prefix}")
set(entry "${MELVO_DESKTOP_ENTRY_WORK_DIR}/${destination_key}/io.github.qorvath.Melvo.desktop")
configure_file("${MELVO_DESKTOP_ENTRY_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${MELVO_INSTALL_DATADIR}/applications" TYPE FILE FILES "${entry}")
