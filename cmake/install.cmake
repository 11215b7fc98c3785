# What `make install` (cmake --install) puts where, by the GNU conventions;
# paths are relative to the install prefix (default /usr/local), and DESTDIR
# in the environment stages the whole tree elsewhere.
#
#   bin/pdf417                          the command-line program
#   lib/cgi-bin/pdf417.cgi              the CGI program (PDF417_INSTALL_CGIDIR)
#   share/pdf417/www/                   the demo page and the documentation
#   share/man/man1/pdf417.1, man8/pdf417.cgi.8
#   share/doc/pdf417/README.md, conf/   the README, the server configurations
#
# The folder of the CGI program can also be chosen when installing, without
# configuring again: PDF417_CGIDIR in the environment of cmake --install
# (the Makefile's CGIDIR) takes the place of PDF417_INSTALL_CGIDIR.
include(GNUInstallDirs)

set(PDF417_INSTALL_CGIDIR "lib/cgi-bin" CACHE STRING
    "Folder for pdf417.cgi: absolute, or relative to the install prefix")

# Every rule belongs to this component, also those that name none: the
# Debian package installs it by name, so that its install manifest
# (install_manifest_pdf417.txt) never replaces the install_manifest.txt of
# `make install`, which `make uninstall` reads.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME pdf417)

install(TARGETS pdf417_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(cgi_install_code [[
  set(pdf417_cgidir "$ENV{PDF417_CGIDIR}")
  if(pdf417_cgidir STREQUAL "")
    set(pdf417_cgidir "@PDF417_INSTALL_CGIDIR@")
  endif()
  if(NOT IS_ABSOLUTE "${pdf417_cgidir}")
    set(pdf417_cgidir "${CMAKE_INSTALL_PREFIX}/${pdf417_cgidir}")
  endif()
  file(INSTALL DESTINATION "${pdf417_cgidir}" TYPE EXECUTABLE
       FILES "$<TARGET_FILE:pdf417_cgi>")
  if(CMAKE_INSTALL_DO_STRIP AND NOT "@CMAKE_STRIP@" STREQUAL "")
    execute_process(COMMAND "@CMAKE_STRIP@"
                    "$ENV{DESTDIR}${pdf417_cgidir}/$<TARGET_FILE_NAME:pdf417_cgi>")
  endif()
]])
string(CONFIGURE "${cgi_install_code}" cgi_install_code @ONLY)
install(CODE "${cgi_install_code}")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/www/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pdf417/www)
foreach(page IN LISTS PDF417_MAN_PAGES)
  string(REGEX MATCH "[0-9]$" section "${page}")
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Every file of conf/<server>/, so that a new configuration needs no change here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/conf/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/conf)
