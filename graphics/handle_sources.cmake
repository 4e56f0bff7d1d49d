# Sets graphics_handle_sources to the source of the relocatable handles the
# tests, tools and fuzzers link: empty when the core library defines them
# itself, else the stand-in in testing/.
set(graphics_handle_sources ${CMAKE_CURRENT_LIST_DIR}/testing/handle_stand_in.cpp)
file(GLOB graphics_core_sources ${CMAKE_CURRENT_LIST_DIR}/../platform/core/*.cpp)
foreach(source ${graphics_core_sources})
  file(STRINGS ${source} definition REGEX "^XHandle _XNewHandle\\(")
  if(definition)
    set(graphics_handle_sources "")
  endif()
endforeach()
