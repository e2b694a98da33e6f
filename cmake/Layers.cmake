# Each target sees only the layers it may use: its include path is a folder of its own in the
# build tree holding a link to each of those layers' source folders, so that an include of a
# layer it may not use does not compile. scripts/check.sh names such includes in the sources.
#   velmo_sees(TARGET LAYER...)
function(velmo_sees target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(layer IN LISTS ARGN)
    if(NOT IS_SYMLINK ${root}/${layer})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
