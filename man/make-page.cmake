# Writes a manual page from its template: @VERSION@ becomes the version, and
# @SYNOPSIS@ and @OPTIONS@ (when the template has them) the roff that
# usage-to-roff.awk makes of PROGRAM's --help text.
#   cmake -DTEMPLATE=... -DOUTPUT=... -DVERSION=... [-DPROGRAM=...] -P make-page.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TEMPLATE OUTPUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make-page.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${TEMPLATE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")

if(page MATCHES "@SYNOPSIS@|@OPTIONS@")
  if(NOT PROGRAM)
    message(FATAL_ERROR "make-page.cmake: ${TEMPLATE} needs PROGRAM for its options")
  endif()
  find_program(AWK NAMES awk mawk gawk REQUIRED)
  get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
  foreach(part synopsis options)
    execute_process(COMMAND "${PROGRAM}" --help
                    COMMAND "${AWK}" -v part=${part} -f "${here}/usage-to-roff.awk"
                    OUTPUT_VARIABLE roff RESULTS_VARIABLE statuses)
    if(NOT statuses STREQUAL "0;0" OR roff STREQUAL "")
      message(FATAL_ERROR "make-page.cmake: '${PROGRAM} --help' made no ${part} (${statuses})")
    endif()
    string(TOUPPER "${part}" key)
    string(REGEX REPLACE "\n$" "" roff "${roff}")
    string(REPLACE "@${key}@" "${roff}" page "${page}")
  endforeach()
endif()

file(WRITE "${OUTPUT}" "${page}")
