# The transport modules: Windows DLLs named QVTCP32.NET and QVIPX32.NET that
# export ordinals 1-20 and 17050, each with its texts and CNFG1.
add_library(net_winsock STATIC win/winsock_functions.cpp)
target_link_libraries(net_winsock PUBLIC net_core)
target_include_directories(net_winsock PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win)

add_library(QVTCP32 SHARED
  win/tcp_module.cpp
  win/tcp_lookup.cpp
  win/tcp_dialogs.cpp
  win/qvtcp32.def
  win/qvtcp32.rc)
target_link_libraries(QVTCP32 PRIVATE net_winsock wsock32)
set_target_properties(QVTCP32 PROPERTIES PREFIX "" OUTPUT_NAME QVTCP32 SUFFIX ".NET")
