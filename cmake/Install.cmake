# What ships (Windows build): `cmake --install build/windows --prefix <folder>`
# lays out the product in one folder. Every file is named here; nothing else
# is installed, so no test program, test library, fixture or test resource
# can reach the product by accident. The test `install_contents`
# (tools/tests/check_install.py) installs into a folder of its own and checks
# what arrives.
#
#   QVPRO50.exe            the program (the product build, without test hooks)
#   QVRSRC.dll             its resource library (without the test fixtures)
#   QVSPELL.dll            the speller, Dictionaries/English.dic its main dictionary
#   QVOLE10.DLL            the OLE support library
#   QVBMP32/QVWMF32/QVTIF32.FLT  the graphic import filters
#   QVATM32.DLL, QVCOMM32.DLL    the thunk libraries
#   SYSTEM/QVTCP32.NET, QVIPX32.NET  the network transport modules
#   SYSTEM/WEBADJCT.QVX    the web plug-in
#   SYSTEM/QVLDAJ.QVX, QVRDAJ.QVX  the local and remote data access plug-ins
#   SYSTEM/LEDGER.IMP      the spreadsheet import filter module
#   ODBC/qvqvp50.dll       the ODBC driver (the shipped build, not qvqvp50_test)
#   CDLAUNCH.EXE           the CD launcher (not its test build)
#   Sample.TQ5             the sample database a new user opens
#   Themes/Themes.xml      the layout themes the assistant lists
#   Labels/InchSheets.xml, Labels/MetricSheets.xml  the label sheets the assistant lists
# The kernel's thunk services (THUNKSVC) stand in for a part of the system
# and are not shipped.
if(NOT TABULO_WINDOWS)
  return()
endif()
install(PROGRAMS $<TARGET_FILE:QVPRO50> $<TARGET_FILE:QVRSRC> $<TARGET_FILE:QVSPELL> $<TARGET_FILE:QVOLE10>
                 $<TARGET_FILE:QVBMP32> $<TARGET_FILE:QVWMF32> $<TARGET_FILE:QVTIF32>
                 $<TARGET_FILE:QVATM32> $<TARGET_FILE:QVCOMM32> $<TARGET_FILE:CDLAUNCH>
        DESTINATION .)
install(PROGRAMS $<TARGET_FILE:QVTCP32> $<TARGET_FILE:QVIPX32> $<TARGET_FILE:webadjct> $<TARGET_FILE:qvldaj> $<TARGET_FILE:qvrdaj>
        $<TARGET_FILE:ledger_module>
        DESTINATION SYSTEM)
install(PROGRAMS $<TARGET_FILE:qvqvp50> DESTINATION ODBC)
install(FILES /usr/share/dict/american-english DESTINATION Dictionaries RENAME English.dic)
install(FILES ${CMAKE_BINARY_DIR}/app/Sample.TQ5 DESTINATION .)
# The layout themes and the label sheets, in the folders string list 1660
# names (platform/resources/assistant_resources.rc).
install(FILES ${CMAKE_SOURCE_DIR}/app/assistant/Themes/Themes.xml DESTINATION Themes)
install(FILES ${CMAKE_SOURCE_DIR}/app/assistant/Labels/InchSheets.xml ${CMAKE_SOURCE_DIR}/app/assistant/Labels/MetricSheets.xml
        DESTINATION Labels)
