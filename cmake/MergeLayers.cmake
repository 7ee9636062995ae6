# Every source folder is its own static library that links only the layer directly below it, so the
# linker holds the layer order just as scripts/check-layers holds it for includes.
#
#   merge_layer(<target> <folder> [BELOW <target>] [PUBLIC <deps>...] [PRIVATE <deps>...])
#
# globs <folder> (new files need no CMake edit) and adds <target>_linkcheck: an empty program that
# links every object of the folder, whole-archive, with nothing but the layers below it. A static
# library alone never fails on an undefined symbol, and a program above may happen not to pull the
# object that makes an upward call; this link fails on any such call, naming the symbol and object.

set(MERGE_LAYERS_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(merge_layer target dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "BELOW" "PUBLIC;PRIVATE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  add_library(${target} STATIC ${srcs} "${MERGE_LAYERS_DIR}/empty.cpp")
  target_link_libraries(${target} PUBLIC ${arg_BELOW} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})

  add_executable(${target}_linkcheck "${MERGE_LAYERS_DIR}/linkcheck_main.cpp")
  target_link_libraries(${target}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()
