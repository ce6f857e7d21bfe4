# Each subsystem folder builds two libraries from whatever sources it holds:
#   rz_<name>     the plain logic (QtCore/QtGui only) from <folder>/*.cpp
#   rz_<name>_ui  the windows (Widgets) from <folder>/ui/*.cpp, when there are any
# New files are picked up without editing build files. A folder without sources gets a placeholder,
# written only when its text changes, so configuring again does not force a rebuild and re-link.
function(rz_subsystem name)
  cmake_parse_arguments(RZ "" "" "DEPENDS;UI_DEPENDS;LIBS;UI_LIBS" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT core_src)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_empty.cpp CONTENT "// nothing here yet\n")
    set(core_src ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_empty.cpp)
  endif()
  add_library(rz_${name} STATIC ${core_src})
  target_include_directories(rz_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(rz_${name} PUBLIC Qt6::Core Qt6::Gui ${RZ_DEPENDS} ${RZ_LIBS})
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
                                     ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  if(NOT ui_src)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_ui_empty.cpp CONTENT "// nothing here yet\n")
    set(ui_src ${CMAKE_CURRENT_BINARY_DIR}/rz_${name}_ui_empty.cpp)
  endif()
  add_library(rz_${name}_ui STATIC ${ui_src})
  target_link_libraries(rz_${name}_ui PUBLIC rz_${name} Qt6::Widgets Qt6::PrintSupport Qt6::Network
                        ${RZ_UI_DEPENDS} ${RZ_UI_LIBS})
endfunction()
