# libjpeg for the Windows build: libjpeg-turbo compiled with the same mingw-w64
# toolchain from Debian's source package, which tools/setup unpacks into a cache
# folder outside the repository. It is built once per build tree (ccache makes a
# rebuild cheap) as a static library of library version 62, without SIMD code;
# the headers come from its install step, the library from its build folder.
include(ExternalProject)

set(TABULO_DEPS_CACHE "$ENV{HOME}/.cache/tabulo" CACHE PATH "Folder of fetched third-party sources")
file(GLOB graphics_libjpeg_sources LIST_DIRECTORIES true "${TABULO_DEPS_CACHE}/libjpeg-turbo/libjpeg-turbo-*")
list(FILTER graphics_libjpeg_sources EXCLUDE REGEX "\\.(tar|dsc|xz|gz)")
if(NOT graphics_libjpeg_sources)
  message(FATAL_ERROR "libjpeg-turbo sources not found in ${TABULO_DEPS_CACHE}/libjpeg-turbo: run tools/setup first")
endif()
list(GET graphics_libjpeg_sources 0 graphics_libjpeg_source)

set(graphics_libjpeg_prefix ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo)
ExternalProject_Add(libjpeg_turbo_windows
  SOURCE_DIR ${graphics_libjpeg_source}
  BINARY_DIR ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo-build
  INSTALL_DIR ${graphics_libjpeg_prefix}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER_LAUNCHER=ccache
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_SIMD=OFF
    -DWITH_TURBOJPEG=OFF
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo-build/libjpeg.a
  UPDATE_COMMAND ""
  EXCLUDE_FROM_ALL TRUE
)

file(MAKE_DIRECTORY ${graphics_libjpeg_prefix}/include)
add_library(graphics_libjpeg STATIC IMPORTED GLOBAL)
set_target_properties(graphics_libjpeg PROPERTIES
  IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo-build/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${graphics_libjpeg_prefix}/include)
add_dependencies(graphics_libjpeg libjpeg_turbo_windows)
