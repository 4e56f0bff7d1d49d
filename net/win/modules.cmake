# The transport modules: Windows DLLs named QVTCP32.NET and QVIPX32.NET that
# export ordinals 1-20 and 17050, each with its texts and CNFG1.
# Each builds twice: the shipped module, and a test build of the same name in
# a folder of its own whose clock a test can drive through a file it names in
# TABULO_NET_TEST_CLOCK (the test peer and the transport tests load that one).
foreach(variant IN ITEMS "" _TEST)
  add_library(net_winsock${variant} STATIC win/winsock_functions.cpp win/winsock_module.cpp)
  target_link_libraries(net_winsock${variant} PUBLIC net_core)
  target_include_directories(net_winsock${variant} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win)
  set(folder_properties "")
  if(variant)
    target_compile_definitions(net_winsock${variant} PRIVATE TABULO_NET_TEST_CLOCK="TABULO_NET_TEST_CLOCK")
    set(folder_properties RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-build
                          ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-build)
  endif()

  add_library(QVTCP32${variant} SHARED
    win/tcp_module.cpp
    win/session_exports.cpp
    win/tcp_lookup.cpp
    win/tcp_dialogs.cpp
    win/qvtcp32.def
    win/qvtcp32.rc)
  target_link_libraries(QVTCP32${variant} PRIVATE net_winsock${variant} wsock32)
  set_target_properties(QVTCP32${variant} PROPERTIES PREFIX "" OUTPUT_NAME QVTCP32 SUFFIX ".NET" ${folder_properties})

  add_library(QVIPX32${variant} SHARED
    win/ipx_module.cpp
    win/session_exports.cpp
    win/ipx_advertising.cpp
    win/ipx_name_service.cpp
    win/qvipx32.def
    win/qvipx32.rc)
  target_link_libraries(QVIPX32${variant} PRIVATE net_winsock${variant})
  set_target_properties(QVIPX32${variant} PROPERTIES PREFIX "" OUTPUT_NAME QVIPX32 SUFFIX ".NET" ${folder_properties})
endforeach()

# The test peer that runs a module as host or guest, and the scripts that
# talk to it as raw peers over the loopback interface.
add_executable(transport_peer tests/win/transport_peer.cpp)
target_link_libraries(transport_peer PRIVATE net_core)
# A folder of its own: the test builds of the modules sit beside it, apart from the shipped ones.
set_target_properties(transport_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-peer)
add_dependencies(transport_peer QVTCP32_TEST QVIPX32_TEST)
add_custom_command(TARGET transport_peer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:QVTCP32_TEST> $<TARGET_FILE:QVIPX32_TEST>
          $<TARGET_FILE_DIR:transport_peer>)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME net_tcp_raw_peers
         COMMAND ${TABULO_TEST_SANDBOX} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/win/tcp_raw_peers_test.py
                 --wine-run ${TABULO_SOURCE_DIR}/tools/wine-run --peer $<TARGET_FILE:transport_peer>
                 --module $<TARGET_FILE_DIR:transport_peer>/QVTCP32.NET)
# Port 5003 is the protocol's own: one test at a time may listen on it.
set_tests_properties(net_tcp_raw_peers PROPERTIES RESOURCE_LOCK transport_port_5003 TIMEOUT 300)
# The Specify Host dialog typed into on the display.
add_test(NAME net_tcp_specify_host
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/win/specify_host_test.sh ${TABULO_SOURCE_DIR}/tools/wine-run
                 $<TARGET_FILE:transport_peer> $<TARGET_FILE_DIR:transport_peer>/QVTCP32.NET)
set_tests_properties(net_tcp_specify_host PROPERTIES RESOURCE_LOCK transport_port_5003)
# Two Wine instances in network namespaces joined by veth, read by tshark
# (needs root; skipped without it). It holds Ctrl on the display.
add_test(NAME net_tcp_namespaces
         COMMAND ${TABULO_SOURCE_DIR}/tools/with-display ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_SOURCE_DIR}/tests/win/tcp_namespaces_test.py
                 --wine-run ${TABULO_SOURCE_DIR}/tools/wine-run --peer $<TARGET_FILE:transport_peer>
                 --module $<TARGET_FILE_DIR:transport_peer>/QVTCP32.NET)
set_tests_properties(net_tcp_namespaces PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
