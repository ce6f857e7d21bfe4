# Each subsystem folder builds its libraries from whatever sources it holds:
#   rz_<name>          the plain logic (QtCore/QtGui only) from <folder>/*.cpp
#   rz_<name>_printer  what talks to printers (Qt PrintSupport, which loads Widgets) from
#                      <folder>/printer/*.cpp, only in a folder that has some
#   rz_<name>_ui       the windows (Widgets) from <folder>/ui/*.cpp, when there are any
# New files are picked up without editing build files. A folder without sources gets a placeholder,
# written only when its text changes, so configuring again does not force a rebuild and re-link.
# Both build as unity sources (RZ_UNITY): up to 16 .cpp files share one compiler run, so the Qt headers
# are parsed once for them. File-local names must then differ between the files of a library, which
# rz_check_file_local_names() makes a build error.
option(RZ_UNITY "Build the libraries from unity sources" ON)
set(RZ_UNITY_BATCH 16 CACHE STRING "Source files per unity source")

function(rz_check_file_local_names target sources)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(JOIN sources "\n" listing)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}\n" @ONLY)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_local_names.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${list_file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckFileLocalNames.cmake
    DEPENDS ${list_file} ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckFileLocalNames.cmake
    COMMENT "Checking file-local names of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${stamp})
endfunction()

function(rz_library target)
  add_library(${target} STATIC ${ARGN})
  if(RZ_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RZ_UNITY_BATCH})
    rz_check_file_local_names(${target} "${ARGN}")
  endif()
endfunction()

function(rz_subsystem name)
  cmake_parse_arguments(RZ "" "" "DEPENDS;PRINTER_DEPENDS;UI_DEPENDS;LIBS;UI_LIBS" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT core_src)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_empty.cpp CONTENT "// nothing here yet\n")
    set(core_src ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_empty.cpp)
  endif()
  rz_library(rz_${name} ${core_src})
  target_include_directories(rz_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(rz_${name} PUBLIC Qt6::Core Qt6::Gui ${RZ_DEPENDS} ${RZ_LIBS})
  # Printer-facing code has a library of its own, so logic and its tests stay free of widgets.
  file(GLOB printer_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/printer/*.cpp
                                          ${CMAKE_CURRENT_SOURCE_DIR}/printer/*.h)
  set(windows_base rz_${name})
  if(printer_src)
    rz_library(rz_${name}_printer ${printer_src})
    target_link_libraries(rz_${name}_printer PUBLIC rz_${name} Qt6::PrintSupport ${RZ_PRINTER_DEPENDS})
    set(windows_base rz_${name}_printer)
  endif()
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
                                     ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  if(NOT ui_src)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_ui_empty.cpp CONTENT "// nothing here yet\n")
    set(ui_src ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_ui_empty.cpp)
  endif()
  rz_library(rz_${name}_ui ${ui_src})
  target_link_libraries(rz_${name}_ui PUBLIC ${windows_base} Qt6::Widgets Qt6::PrintSupport Qt6::Network
                        ${RZ_UI_DEPENDS} ${RZ_UI_LIBS})
endfunction()
