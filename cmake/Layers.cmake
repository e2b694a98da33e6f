# Each target sees only the layers it may use: its include path is a folder of its own in the
# build tree holding a link to each of those layers' source folders, so that an include of a
# layer it may not use does not compile. The layers come from a row of cmake/layers.txt, the
# table scripts/check.sh holds the sources to as well.
#   velmo_sees(TARGET ROW)        (ROW: a folder of the table, such as glyphs or tests/fuzz)
set(VELMO_LAYERS_TABLE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                           ${VELMO_LAYERS_TABLE})
file(STRINGS ${VELMO_LAYERS_TABLE} velmo_rows REGEX "^[a-z0-9/]+:")
foreach(row IN LISTS velmo_rows)
  string(REGEX MATCH "^([a-z0-9/]+):([^#]*)" row "${row}")
  set(folder ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "[^ \t]+" layers "${CMAKE_MATCH_2}")
  set_property(GLOBAL PROPERTY VELMO_ROW_${folder} "${layers}")
endforeach()

function(velmo_sees target row)
  get_property(known GLOBAL PROPERTY VELMO_ROW_${row} SET)
  if(NOT known OR ARGN)
    message(FATAL_ERROR "velmo_sees(${target} ${row} ${ARGN}): name one row of ${VELMO_LAYERS_TABLE}")
  endif()
  get_property(layers GLOBAL PROPERTY VELMO_ROW_${row})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  # A layer the row no longer names leaves the include path (a link, not followed).
  file(GLOB links LIST_DIRECTORIES true ${root}/*)
  foreach(link IN LISTS links)
    get_filename_component(layer ${link} NAME)
    if(NOT layer IN_LIST layers)
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(layer IN LISTS layers)
    if(NOT IS_SYMLINK ${root}/${layer})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
