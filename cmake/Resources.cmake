# Resource modules built from resource sources (format: ui/res/qorww_RC.txt) by qorww_resgen
# (built in ui/res).
#
#   qorww_resource_library(<target> SOURCE <file> [OUTPUT_DIRECTORY <dir>])
#       a resource library lib<target>.so (in the program folder unless a folder is given)
#   qorww_program_resources(<target> [SOURCE <file>])
#       embeds a program's own table into <target>; without SOURCE the manager's table
#       (ui/res/qorwwmgr.txt)
include_guard(GLOBAL)

function(_qorww_resgen mode source out_var)
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(stem ${source} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem}_${mode}_res.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND qorww_resgen --${mode} ${source} ${out} ${out}.d
    DEPENDS qorww_resgen ${source}
    DEPFILE ${out}.d
    COMMENT "Generating resources from ${stem}"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

function(qorww_resource_library target)
  cmake_parse_arguments(A "" "SOURCE;OUTPUT_DIRECTORY" "" ${ARGN})
  _qorww_resgen(library ${A_SOURCE} cpp)
  add_library(${target} SHARED ${cpp})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
endfunction()

function(qorww_program_resources target)
  cmake_parse_arguments(A "" "SOURCE" "" ${ARGN})
  if(NOT A_SOURCE)
    target_link_libraries(${target} PRIVATE qorww_program_table)
    return()
  endif()
  _qorww_resgen(program ${A_SOURCE} cpp)
  add_library(${target}_restable OBJECT ${cpp})
  target_include_directories(${target}_restable PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${target}_restable)
endfunction()
