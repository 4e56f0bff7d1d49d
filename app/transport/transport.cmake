# The transport loader (included from app/CMakeLists.txt): the cache flush
# choices (both builds) and, in the Windows build, loading, checking and
# unloading transport modules, with its tests against stand-in modules and
# the real QVTCP32.NET and QVIPX32.NET in a SYSTEM folder beside the tests.
add_library(app_hosts_transport STATIC transport/transport_preferences.cpp)
target_include_directories(app_hosts_transport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/transport)
target_link_libraries(app_hosts_transport PUBLIC core net_core)

set(transport_test_sources transport/tests/transport_preferences_test.cpp)
if(TABULO_WINDOWS)
  target_sources(app_hosts_transport PRIVATE transport/transport_loader.cpp transport/transport_sharing.cpp)
  target_link_libraries(app_hosts_transport PUBLIC platform_resource_reader core_sharing)
  list(APPEND transport_test_sources transport/tests/transport_loader_test.cpp transport/tests/transport_sharing_test.cpp)
endif()
tabulo_add_tests(app_hosts_transport_tests SOURCES ${transport_test_sources} LIBRARIES app_hosts_transport)

if(TABULO_WINDOWS)
  target_link_libraries(app_hosts_transport_tests PRIVATE framework)
  # The stand-in modules go into a SYSTEM folder of the test's own: beside the
  # program they would be offered as network protocols of the program itself.
  set_target_properties(app_hosts_transport_tests PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/transport_tests)
  set(transport_system_folder $<TARGET_FILE_DIR:app_hosts_transport_tests>/SYSTEM)
  foreach(fake PARTIAL REFUSE NOVER)
    string(TOLOWER ${fake} def)
    add_library(fake_transport_${def} SHARED transport/tests/modules/fake_transport.cpp transport/tests/modules/${def}.def)
    set_target_properties(fake_transport_${def} PROPERTIES PREFIX "" OUTPUT_NAME ${fake} SUFFIX ".NET"
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/transport_tests/built)
    add_dependencies(app_hosts_transport_tests fake_transport_${def})
  endforeach()
  target_sources(fake_transport_partial PRIVATE transport/tests/modules/partial.rc)
  target_compile_definitions(fake_transport_refuse PRIVATE FAKE_REFUSES)
  add_dependencies(app_hosts_transport_tests QVTCP32 QVIPX32)
  add_custom_command(TARGET app_hosts_transport_tests POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${transport_system_folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:fake_transport_partial>
            $<TARGET_FILE:fake_transport_refuse> $<TARGET_FILE:fake_transport_nover>
            $<TARGET_FILE:QVTCP32> $<TARGET_FILE:QVIPX32> ${transport_system_folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${transport_system_folder}/BROKEN.NET)
  tabulo_copy_beside(app_hosts_transport_tests QVRSRC)
endif()
