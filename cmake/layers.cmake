# The layer check, part of every build: each target of src/ and ui/ may
# include only its own headers and those of the targets it links (and what
# they link publicly), and no two targets link each other, however far
# round; a folder bounded with melvo_layer_only links nothing above it.
# Static libraries link in any order and every target sees every header
# under src/, so neither the linker nor the compiler refuses an include
# that runs back up a layer; this check does.
#
# melvo_layer_check(DIR…) runs after every target is declared, with the
# source folders whose targets and files it checks. It writes what
# the targets declare (their links, their files) to layers/targets.cmake
# in the build directory, and the target check_layers runs
# scripts/check-layers.cmake on it whenever a source or a link changes.

# Claims a whole directory for a target that lists no sources of its own
# (a header-only target such as melvo_util).
function(melvo_layer_dirs target)
  set_property(TARGET ${target} APPEND PROPERTY MELVO_LAYER_DIRS ${ARGN})
endfunction()

# Bounds a whole layer from above: the targets of FOLDER (and its
# sub-folders) may link only targets of FOLDER itself, of the folders
# after LINKS and the targets named after TARGETS (a target that shares
# its folder with others above it, as the shell's core does), so a link up
# to a layer above is refused even where it would close no cycle (the
# desktop layer linking the UI). Folders are relative to the calling
# directory.
#   melvo_layer_only(platform LINKS util vocab locale updates)
function(melvo_layer_only folder)
  cmake_parse_arguments(ARG "" "" "LINKS;TARGETS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_LINKS)
    message(FATAL_ERROR "melvo_layer_only(FOLDER LINKS FOLDER… [TARGETS TARGET…]): ${folder} ${ARGN}")
  endif()
  get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(allowed)
  foreach(link ${ARG_LINKS})
    get_filename_component(link ${link} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND allowed ${link})
  endforeach()
  string(REPLACE ";" "|" allowed "${allowed}")
  string(REPLACE ";" "|" targets "${ARG_TARGETS}")
  set_property(GLOBAL APPEND PROPERTY MELVO_LAYER_BOUNDS "${folder}=${allowed}=${targets}")
endfunction()

# Declares the order of a layer's own folders, from the bottom up: each
# folder after ORDER links only itself, the folders before it, the folders
# after BELOW (the layers under this one) and the targets after TARGETS.
#   melvo_layer_order(ORDER settings catalog playback BELOW ../library TARGETS melvo_app_core)
function(melvo_layer_order)
  cmake_parse_arguments(ARG "" "" "ORDER;BELOW;TARGETS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_ORDER OR NOT ARG_BELOW)
    message(FATAL_ERROR "melvo_layer_order(ORDER FOLDER… BELOW FOLDER… [TARGETS TARGET…]): ${ARGN}")
  endif()
  set(before)
  foreach(folder ${ARG_ORDER})
    set(targets)
    if(ARG_TARGETS)
      set(targets TARGETS ${ARG_TARGETS})
    endif()
    melvo_layer_only(${folder} LINKS ${ARG_BELOW} ${before} ${targets})
    list(APPEND before ${folder})
  endforeach()
endfunction()

function(_melvo_layer_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _melvo_layer_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Our names among a link list; a private link of a static library shows in
# its interface as $<LINK_ONLY:…> and is no usage requirement, so `usage`
# drops it.
function(_melvo_layer_links list targets usage out)
  set(names)
  foreach(item ${list})
    if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      if(usage)
        continue()
      endif()
      set(item ${CMAKE_MATCH_1})
    endif()
    if(item IN_LIST targets)
      list(APPEND names ${item})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(melvo_layer_check)
  get_filename_component(checker "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/check-layers.cmake" ABSOLUTE)
  set(roots)
  foreach(root ${ARGN})
    list(APPEND roots ${PROJECT_SOURCE_DIR}/${root})
  endforeach()
  set(targets)
  foreach(root ${roots})
    _melvo_layer_targets(${root} found)
    foreach(t ${found})
      get_target_property(type ${t} TYPE)
      if(t MATCHES "^melvo(_|$)" AND type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
        list(APPEND targets ${t})
      endif()
    endforeach()
  endforeach()

  set(out "${PROJECT_BINARY_DIR}/layers/targets.cmake")
  set(text "# Written by melvo_layer_check() (cmake/layers.cmake) at configure time.\n")
  string(APPEND text "set(LAYER_ROOTS [==[${roots}]==])\n")
  string(APPEND text "set(LAYER_TARGETS [==[${targets}]==])\n")
  get_property(bounds GLOBAL PROPERTY MELVO_LAYER_BOUNDS)
  string(APPEND text "set(LAYER_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])\n")
  string(APPEND text "set(LAYER_BOUNDS [==[${bounds}]==])\n")
  foreach(t ${targets})
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    get_target_property(sources ${t} SOURCES)
    get_target_property(claimed ${t} MELVO_LAYER_DIRS)
    foreach(var links iface sources claimed)
      if(NOT ${var})
        set(${var} "")
      endif()
    endforeach()
    _melvo_layer_links("${links}" "${targets}" FALSE links)
    _melvo_layer_links("${iface}" "${targets}" TRUE iface)
    set(files)
    foreach(s ${sources})
      if(s MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${dir}/${s}")
      endif()
      list(APPEND files "${s}")
    endforeach()
    string(APPEND text "set(LAYER_${t}_LINKS [==[${links}]==])\n")
    string(APPEND text "set(LAYER_${t}_USAGE [==[${iface}]==])\n")
    string(APPEND text "set(LAYER_${t}_FILES [==[${files}]==])\n")
    string(APPEND text "set(LAYER_${t}_DIRS [==[${claimed}]==])\n")
    # Where the target lives, for the bounds: the folders it claims, else
    # those of its files in the tree (not what the build generates), else
    # the folder that declares it.
    set(home ${claimed})
    if(NOT home)
      foreach(f ${files})
        foreach(root ${roots})
          string(FIND "${f}" "${root}/" at)
          if(at EQUAL 0)
            get_filename_component(f_dir "${f}" DIRECTORY)
            list(APPEND home "${f_dir}")
            break()
          endif()
        endforeach()
      endforeach()
      list(REMOVE_DUPLICATES home)
    endif()
    if(NOT home)
      set(home ${dir})
    endif()
    string(APPEND text "set(LAYER_${t}_HOME [==[${home}]==])\n")
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)

  set(patterns)
  foreach(root ${roots})
    list(APPEND patterns ${root}/*.h ${root}/*.cpp)
  endforeach()
  file(GLOB_RECURSE scanned CONFIGURE_DEPENDS ${patterns})
  set(stamp "${PROJECT_BINARY_DIR}/layers/checked.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${out} -P ${checker}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${out}" ${checker} ${scanned}
    COMMENT "Checking that no include runs back up a layer"
    VERBATIM)
  add_custom_target(check_layers ALL DEPENDS "${stamp}")
  # The program is not made from a tree that breaks its layers.
  if(TARGET melvo)
    add_dependencies(melvo check_layers)
  endif()
endfunction()
