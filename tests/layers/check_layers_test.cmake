# The layer check on small projects of its own: each case configures a
# project of three targets (bottom, middle, top; a case may declare more)
# with the project's cmake/layers.cmake, builds check_layers, and expects
# it to pass or to fail naming the fault.
#   cmake -DSOURCE=<project root> -DWORK=<scratch dir> -DGENERATOR=Ninja -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failed FALSE)

# Writes the case's project: DECLARE holds the targets' link lines (and
# any further sources), FILES the tree's files, path then content.
function(run_case name expect_ok expect_text)
  cmake_parse_arguments(C "" "" "DECLARE;FILES" ${ARGN})
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/src)
  while(C_FILES)
    list(POP_FRONT C_FILES path content)
    file(WRITE ${dir}/src/${path} "${content}\n")
  endwhile()
  file(WRITE ${dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(layers_case CXX)\n"
    "include(${SOURCE}/cmake/layers.cmake)\nadd_subdirectory(src)\nmelvo_layer_check(src)\n")
  file(WRITE ${dir}/src/CMakeLists.txt
    "add_library(melvo_bottom STATIC bottom/bottom.cpp)\n"
    "add_library(melvo_middle STATIC middle/middle.cpp)\n"
    "add_library(melvo_top STATIC top/top.cpp)\n"
    "add_library(melvo_util INTERFACE)\nmelvo_layer_dirs(melvo_util \${PROJECT_SOURCE_DIR}/src/util)\n"
    "${C_DECLARE}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${GENERATOR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: the case project did not configure:\n${out}")
    set(failed TRUE PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build --target check_layers
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(expect_ok AND NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: the check refused a tree that keeps its layers:\n${out}")
    set(failed TRUE PARENT_SCOPE)
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(SEND_ERROR "${name}: the check let a fault through")
    set(failed TRUE PARENT_SCOPE)
  elseif(NOT expect_ok)
    string(FIND "${flat}" "${expect_text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: the message lacks \"${expect_text}\":\n${out}")
      set(failed TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(chain "target_link_libraries(melvo_bottom PUBLIC melvo_util)\ntarget_link_libraries(melvo_middle PUBLIC melvo_bottom)\ntarget_link_libraries(melvo_top PUBLIC melvo_middle)")
set(plain_files
  bottom/bottom.h "#pragma once"
  bottom/bottom.cpp "#include \"bottom/bottom.h\""
  middle/middle.h "#pragma once\n#include \"bottom/bottom.h\""
  middle/middle.cpp "#include \"middle/middle.h\""
  util/status.h "#pragma once")

# A bounded bottom layer whose targets (one in a sub-folder) link each
# other and the folder they are allowed.
set(bounded_bottom "add_library(melvo_bottom_sub STATIC bottom/sub/sub.cpp)\nmelvo_layer_only(bottom LINKS util)")

# Downward includes, through a public link two steps down, a header the
# target does not list (middle.h, by its source file's name), a header-only
# folder and an include that names no file of the tree; links that keep
# within their bounds.
run_case(keeps_layers TRUE ""
  DECLARE "${chain}\n${bounded_bottom}\ntarget_link_libraries(melvo_bottom_sub PRIVATE melvo_bottom)\nmelvo_layer_only(middle LINKS bottom util)"
  FILES ${plain_files}
    bottom/sub/sub.cpp "#include \"bottom/bottom.h\""
    top/top.cpp "#include \"bottom/bottom.h\"\n#include \"middle/middle.h\"\n#include \"util/status.h\"\n#include \"moc_top.cpp\""
    util/only.h "#pragma once\n#include \"util/status.h\"")

# The bottom reaches up to the middle.
run_case(upward_include FALSE
  "src/bottom/bottom.cpp (melvo_bottom) includes \"middle/middle.h\" of melvo_middle, which melvo_bottom does not link"
  DECLARE "${chain}"
  FILES ${plain_files}
    bottom/bottom.cpp "#include \"middle/middle.h\""
    top/top.cpp "")

# The same reach written with angle brackets, which the compiler finds
# through the public include directory just as well.
run_case(upward_angle_include FALSE
  "src/bottom/bottom.cpp (melvo_bottom) includes <middle/middle.h> of melvo_middle, which melvo_bottom does not link"
  DECLARE "${chain}"
  FILES ${plain_files}
    bottom/bottom.cpp "#include <vector>\n#include <middle/middle.h>"
    top/top.cpp "")

# Angle brackets are looked up under the roots only, as the compiler does:
# a bare <middle.h> names no file there (only src/middle/middle.h), so it is
# a system header, where a quoted bare name resolves in the UI's folders.
run_case(angle_include_beside_is_not_the_tree TRUE ""
  DECLARE "${chain}"
  FILES ${plain_files}
    bottom/bottom.cpp "#include <bottom/bottom.h>\n#include <middle.h>"
    middle/middle.cpp "#include <middle/middle.h>\n#include <bottom/bottom.h>"
    top/top.cpp "#include <util/status.h>")

# A header the bottom does not list, found by its folder, reaching up.
run_case(upward_include_in_unlisted_header FALSE
  "src/bottom/keys.h (melvo_bottom) includes \"top/top.h\" of melvo_top, which melvo_bottom does not link"
  DECLARE "${chain}"
  FILES ${plain_files}
    bottom/keys.h "#include \"top/top.h\""
    top/top.h "#pragma once"
    top/top.cpp "")

# A private link is the linking target's own: its users may not include
# through it.
run_case(include_through_private_link FALSE
  "src/top/top.cpp (melvo_top) includes \"bottom/bottom.h\" of melvo_bottom, which melvo_top does not link"
  DECLARE "target_link_libraries(melvo_middle PRIVATE melvo_bottom)\ntarget_link_libraries(melvo_top PUBLIC melvo_middle)"
  FILES ${plain_files}
    top/top.cpp "#include \"bottom/bottom.h\"")

# A folder two targets share: a header they do not list belongs to the
# target of the source file of its name.
run_case(upward_include_in_shared_folder FALSE
  "src/shared/low.cpp (melvo_bottom) includes \"shared/high.h\" of melvo_top, which melvo_bottom does not link"
  DECLARE "${chain}\ntarget_sources(melvo_bottom PRIVATE shared/low.cpp)\ntarget_sources(melvo_top PRIVATE shared/high.cpp)"
  FILES ${plain_files}
    shared/low.cpp "#include \"shared/high.h\""
    shared/high.h "#pragma once"
    shared/high.cpp "#include \"shared/high.h\""
    top/top.cpp "")

# A ring of links, however far round, with no include at all.
run_case(cycle FALSE
  "the targets' links form a cycle: melvo_bottom -> melvo_top -> melvo_middle -> melvo_bottom"
  DECLARE "${chain}\ntarget_link_libraries(melvo_bottom PRIVATE melvo_top)"
  FILES ${plain_files}
    top/top.cpp "")

# A target of a bounded folder links one above it; no include and no
# cycle, only the bound refuses it.
run_case(link_beyond_bound FALSE
  "melvo_bottom_sub links melvo_top of src/top, above its layer: src/bottom links only itself and src/util"
  DECLARE "${chain}\n${bounded_bottom}\ntarget_link_libraries(melvo_bottom_sub PRIVATE melvo_bottom melvo_top)"
  FILES ${plain_files}
    bottom/sub/sub.cpp "#include \"bottom/bottom.h\""
    top/top.cpp "")

# Every layer bounded, as the tree is: a middle layer linking the top one
# closes no cycle (the top does not link it) and includes nothing of it,
# yet its ceiling refuses the link.
run_case(upward_link FALSE
  "melvo_middle links melvo_top of src/top, above its layer: src/middle links only itself and src/bottom, src/util"
  DECLARE "target_link_libraries(melvo_bottom PUBLIC melvo_util)\ntarget_link_libraries(melvo_middle PUBLIC melvo_bottom PRIVATE melvo_top)\nmelvo_layer_only(bottom LINKS util)\nmelvo_layer_only(middle LINKS bottom util)"
  FILES ${plain_files}
    top/top.cpp "")

# A layer whose own folders are declared in an order, with a core target
# that lives in the layer's own folder beside them (as the shell's does):
# links down the order and to the core pass; a link up the order fails
# even though it closes no cycle and includes nothing.
set(ordered "add_library(melvo_top_core STATIC top/core.cpp)\nadd_library(melvo_top_low STATIC top/low/low.cpp)\nadd_library(melvo_top_high STATIC top/high/high.cpp)\ntarget_link_libraries(melvo_top_core PUBLIC melvo_middle)\nmelvo_layer_order(ORDER top/low top/high BELOW bottom middle util TARGETS melvo_top_core)")
set(ordered_files ${plain_files}
  top/core.cpp "#include \"middle/middle.h\""
  top/low/low.cpp "#include \"bottom/bottom.h\""
  top/high/high.h "#pragma once"
  top/high/high.cpp "#include \"top/high/high.h\"")
run_case(ordered_layer_keeps_its_order TRUE ""
  DECLARE "${chain}\n${ordered}\ntarget_link_libraries(melvo_top_low PRIVATE melvo_top_core melvo_bottom)\ntarget_link_libraries(melvo_top_high PRIVATE melvo_top_low melvo_top_core melvo_middle)"
  FILES ${ordered_files}
    top/top.cpp "")
run_case(link_up_an_ordered_layer FALSE
  "melvo_top_low links melvo_top_high of src/top/high, above its layer: src/top/low links only itself and src/bottom, src/middle, src/util, melvo_top_core"
  DECLARE "${chain}\n${ordered}\ntarget_link_libraries(melvo_top_low PRIVATE melvo_top_core melvo_top_high)"
  FILES ${ordered_files}
    top/top.cpp "")

if(failed)
  message(FATAL_ERROR "layer check cases failed")
endif()
