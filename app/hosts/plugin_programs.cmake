# The Windows side of the plug-in host: the module loader, the plugin-host
# console program, the trace plug-ins it loads in its test, and the test.
if(TABULO_WINDOWS)
  enable_language(RC)
  target_sources(app_hosts PRIVATE plugin_modules_win.cpp)

  add_executable(plugin-host tests/plugin_host_main.cpp tests/plugin_host_found_set.cpp)
  target_link_libraries(plugin-host PRIVATE app_hosts app_scripts framework)
  add_dependencies(plugin-host QVRSRC_TEST)

  # One module per string table, all from one source, in a SYSTEM folder.
  set(trace_plugins)
  foreach(variant a b c d w x)
    string(TOUPPER ${variant} upper)
    add_library(trace_plugin_${variant} SHARED plugins/trace_plugin.cpp plugins/trace_${variant}.rc)
    target_link_libraries(trace_plugin_${variant} PRIVATE plugin_interface)
    set_target_properties(trace_plugin_${variant} PROPERTIES PREFIX "" OUTPUT_NAME TRACE${upper} SUFFIX ".QVX"
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/SYSTEM
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/SYSTEM)
    list(APPEND trace_plugins trace_plugin_${variant})
  endforeach()
  add_dependencies(plugin-host ${trace_plugins})
  tabulo_copy_beside(plugin-host QVRSRC_TEST)

  # Under Wine: the host's calls and the plug-ins' own trace against the expected one.
  add_test(NAME plugin_host_trace
    COMMAND ${TABULO_TEST_SANDBOX} ${CMAKE_CURRENT_SOURCE_DIR}/tests/plugin_host_trace_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
            $<TARGET_FILE:plugin-host> $<TARGET_FILE:tqdb> ${CMAKE_CURRENT_SOURCE_DIR}/tests)
else()
  # A prepared call block's bytes against Python's struct layout.
  add_executable(plugin_block_dump tests/plugin_block_dump.cpp tests/fake_plugins.cpp)
  target_link_libraries(plugin_block_dump PRIVATE app_hosts)
  add_test(NAME plugin_call_block_layout
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_call_block.py $<TARGET_FILE:plugin_block_dump>
            ${CMAKE_CURRENT_SOURCE_DIR}/plugin_service_entries.inc)
endif()
