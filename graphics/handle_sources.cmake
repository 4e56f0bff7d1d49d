# Sets graphics_handle_sources to the source of the relocatable handles the
# tests, tools and fuzzers link: empty once the core library's own sources
# implement handles (any of them names _XNewHandle), else the stand-in in testing/.
set(graphics_handle_sources ${CMAKE_CURRENT_LIST_DIR}/testing/handle_stand_in.cpp)
file(GLOB graphics_core_sources ${CMAKE_CURRENT_LIST_DIR}/../platform/core/*.cpp)
foreach(source ${graphics_core_sources})
  file(STRINGS ${source} mention REGEX "_XNewHandle\\(")
  if(mention)
    set(graphics_handle_sources "")
  endif()
endforeach()
