# Fails when a program loads Qt Widgets or Qt PrintSupport (which loads Widgets): a test of logic
# that prints nothing must run without them. The program is removed then, so the next build links
# and checks it again.
#   cmake -DPROGRAM=<file> -DREADELF=<readelf> -P CheckNoWidgets.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[libQt[0-9]*(Widgets|PrintSupport)[^]\n]*\\]" loaded "${dynamic}")
if(loaded)
  file(REMOVE "${PROGRAM}")
  string(REGEX REPLACE "[^[]*\\[([^]]*)\\]" "\\1 " loaded "${loaded}")
  string(STRIP "${loaded}" loaded)
  message(FATAL_ERROR "${PROGRAM} is a test of logic that prints nothing, yet it loads ${loaded}: a library "
                      "it links pulls in printer-facing code or windows. Printer-facing code belongs in a "
                      "<folder>/printer/ library, windows in <folder>/ui/.")
endif()
