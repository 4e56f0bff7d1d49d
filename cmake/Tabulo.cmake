# Build helpers shared by every folder.

set(TABULO_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)

if(WIN32)
  set(TABULO_WINDOWS ON)
  # Sections at page boundaries in the file too: Wine then maps a module as
  # it lies, and the debug information (most of each file) is never read,
  # instead of copying the whole image into memory at every start.
  add_link_options(-Wl,--file-alignment=0x1000)
  # Runs a test in a sandbox of its own: an Xvfb display and a Wine prefix,
  # so tests run side by side. A test that starts Wine more than once (or
  # drives windows) runs its whole command in it; a test that is one program
  # under tools/wine-run gets one from that.
  set(TABULO_TEST_SANDBOX ${TABULO_SOURCE_DIR}/tools/with-display)
  # Tests that listen on the remote data access plug-in's fixed port 2399
  # run under this machine-wide lock as well as their RESOURCE_LOCK: another
  # build's ctest on the same machine would otherwise answer their requests
  # or keep their plug-in from listening. A run that cannot have the lock
  # within 90 s fails rather than waiting for ever.
  set(TABULO_PORT_2399_LOCK flock -w 90 /tmp/tabulo-port2399-tests.lock)
  # The Wine prefix every sandbox's prefix is copied from, made once here
  # (a full wineboot takes half a minute; tools/wine-run makes it if missing).
  set(wine_inf /usr/share/wine/wine.inf)
  if(NOT EXISTS ${wine_inf})
    set(wine_inf "")
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wineprefix-template/system.reg
    COMMAND ${TABULO_SOURCE_DIR}/tools/wine-run --template ${CMAKE_BINARY_DIR}
    DEPENDS ${TABULO_SOURCE_DIR}/tools/wine-run ${wine_inf}
    COMMENT "Making the Wine prefix the tests copy")
  add_custom_target(wineprefix_template ALL DEPENDS ${CMAKE_BINARY_DIR}/wineprefix-template/system.reg)
  # The native build's ODBC driver, which the Windows tests register with
  # unixODBC to run the driver's suites against the plug-ins under Wine:
  # named by -DTABULO_NATIVE_DRIVER, else the native preset's when it is
  # built beside this tree.
  set(native_driver ${TABULO_SOURCE_DIR}/build/native/odbc/driver/qvqvp50.so)
  if(NOT TABULO_NATIVE_DRIVER AND EXISTS ${native_driver})
    set(TABULO_NATIVE_DRIVER ${native_driver} CACHE FILEPATH "The native build's ODBC driver for the Windows tests")
  endif()
  # The native build's tqdb: it reads the files the Windows tests write in a
  # fraction of the Wine tqdb's start-up, for tests that list a file's
  # records after every step (they fall back to the Wine tqdb without it).
  set(native_tqdb ${TABULO_SOURCE_DIR}/build/native/tools/tqdb/tqdb)
  if(NOT TABULO_NATIVE_TQDB AND EXISTS ${native_tqdb})
    set(TABULO_NATIVE_TQDB ${native_tqdb} CACHE FILEPATH "The native build's tqdb for the Windows tests")
  endif()
else()
  set(TABULO_WINDOWS OFF)
  set(TABULO_TEST_SANDBOX "")
endif()

# Tests of the sharing transport, which listens on its one fixed port 5003:
# each runs in a network namespace of its own where the machine lets it
# (tools/own-network), so they run beside each other and beside another
# checkout's; elsewhere they take turns through a CTest lock. Put
# ${TABULO_OWN_NETWORK_RUN} before such a test's command and name the test
# in tabulo_uses_sharing_port.
execute_process(COMMAND ${TABULO_SOURCE_DIR}/tools/own-network --available
                RESULT_VARIABLE own_network_status OUTPUT_QUIET ERROR_QUIET)
if(own_network_status EQUAL 0)
  set(TABULO_OWN_NETWORK_RUN ${TABULO_SOURCE_DIR}/tools/own-network)
else()
  set(TABULO_OWN_NETWORK_RUN "")
endif()
function(tabulo_uses_sharing_port)
  if(NOT TABULO_OWN_NETWORK_RUN)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK transport_port_5003)
  endif()
endfunction()

if(TABULO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

# GoogleTest from Debian's source package, built once per build tree.
macro(tabulo_add_googletest)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(EXISTS /usr/src/googletest/CMakeLists.txt)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    message(FATAL_ERROR "GoogleTest sources not found: run tools/setup first")
  endif()
endmacro()

# tabulo_add_tests(<name> SOURCES ... LIBRARIES ... [WINDOW])
# One test program per library, registered once with CTest: a Wine start per
# test case would be far too slow. WINDOW marks programs that open windows;
# in the Windows build they run in a sandbox with a display of their own.
function(tabulo_add_tests name)
  cmake_parse_arguments(ARG "WINDOW" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TABULO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
    TABULO_SOURCE_DIR="${TABULO_SOURCE_DIR}")
  if(TABULO_WINDOWS)
    # The test cases themselves need no optimising: at -O2 they took most of
    # the Windows build's time. The libraries they test keep their flags.
    target_compile_options(${name} PRIVATE -Og)
  endif()
  if(TABULO_SANITIZE)
    # The undefined-behaviour checks are for the code under test, which keeps
    # them (its libraries are built with both sanitizers); the cases' own
    # code keeps the address checks (library code a case inlines may then be
    # linked without the undefined-behaviour checks). Compiling the cases with both took
    # twice as long as with none, and a third of the native build's time.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  if(ARG_WINDOW AND TABULO_WINDOWS)
    add_test(NAME ${name} COMMAND ${TABULO_TEST_SANDBOX} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# A folder's libFuzzer programs, built with clang by a sub-build of its fuzz/
# folder (native build only). Sets TABULO_FUZZERS_BUILT when clang was found,
# so the caller adds its short CTest sessions; `byproducts` are the programs.
function(tabulo_add_fuzzer_build name)
  set(TABULO_FUZZERS_BUILT OFF PARENT_SCOPE)
  find_program(TABULO_CLANGXX NAMES clang++ clang++-14)
  if(TABULO_WINDOWS OR NOT TABULO_CLANGXX)
    return()
  endif()
  include(ExternalProject)
  ExternalProject_Add(${name}
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/fuzz
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TABULO_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ARGN})
  set(TABULO_FUZZERS_BUILT ON PARENT_SCOPE)
endfunction()

# tabulo_copy_beside(<target> <library target>...)
# Puts each library (a file named after its target) beside <target>'s program, where Windows
# looks for it; a library <name>_TEST is the test build of <name> and has its file name (the
# test resource library QVRSRC_TEST is a QVRSRC.dll). Each copy has one
# rule per folder: programs of the same folder that link at the same moment must not both
# write the same file, which fails the build now and then. So a library and its test build
# cannot share a folder.
function(tabulo_copy_beside target)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  foreach(library ${ARGN})
    string(REGEX REPLACE "_TEST$" "" file_name ${library})
    set(copy ${folder}/${file_name}.dll)
    file(RELATIVE_PATH step ${CMAKE_BINARY_DIR} ${copy})
    string(MAKE_C_IDENTIFIER "copy_${step}" step)
    if(NOT TARGET ${step})
      add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${copy}
        DEPENDS ${library})
      add_custom_target(${step} DEPENDS ${copy})
      set_property(GLOBAL PROPERTY TABULO_COPIED_${step} ${library})
    endif()
    get_property(copied GLOBAL PROPERTY TABULO_COPIED_${step})
    if(NOT copied STREQUAL library)
      message(FATAL_ERROR "${target}: ${copy} is already a copy of ${copied}, not of ${library}")
    endif()
    add_dependencies(${target} ${step})
  endforeach()
endfunction()
