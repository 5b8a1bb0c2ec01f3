# Installing Tarvek as a Linux program. `cmake --install` puts the binary,
# the desktop entry, the icon in the hicolor theme (PNGs at the usual sizes and
# a scalable SVG, all drawn from the program's own KERMIT icon), the manual
# page tarvek(1) and the documents (with the Debian change log and copyright
# file) under the prefix; `cpack -G DEB` in the
# build directory (or the `package` target) makes a Debian package of the
# same tree, its dependencies computed by dpkg-shlibdeps.
#
# Meant to be included by the top CMakeLists.txt after the program's targets
# exist. Included earlier (right after project(), or through
# CMAKE_PROJECT_tarvek_INCLUDE), it puts itself off to the end of the top
# directory.
if(NOT TARGET tarvek)
  get_property(_tarvek_install_deferred GLOBAL PROPERTY TARVEK_INSTALL_DEFERRED)
  if(_tarvek_install_deferred)
    message(FATAL_ERROR "packaging/Install.cmake: there is no tarvek target to install")
  endif()
  set_property(GLOBAL PROPERTY TARVEK_INSTALL_DEFERRED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL include "${CMAKE_SOURCE_DIR}/packaging/Install.cmake")
  return()
endif()
include_guard(GLOBAL)

include(GNUInstallDirs)

set(TARVEK_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TARVEK_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging)

# ---- The icon --------------------------------------------------------------
# The sizes of the hicolor theme's fixed-size folders that desktops look in.
set(TARVEK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(_icon_dir ${TARVEK_STAGE_DIR}/icons/hicolor)
# For scripts/check-install, which checks the package against the same list.
string(REPLACE ";" " " _sizes "${TARVEK_ICON_SIZES}")
file(WRITE ${TARVEK_STAGE_DIR}/icon-sizes "${_sizes}\n")

add_executable(iconexport ${CMAKE_SOURCE_DIR}/tools/iconexport.cpp)
target_compile_options(iconexport PRIVATE ${TARVEK_WARNINGS})
target_link_libraries(iconexport PRIVATE program Qt6::Gui)

set(_icon_files ${_icon_dir}/scalable/apps/tarvek.svg)
foreach(size IN LISTS TARVEK_ICON_SIZES)
  list(APPEND _icon_files ${_icon_dir}/${size}x${size}/apps/tarvek.png)
endforeach()
add_custom_command(OUTPUT ${_icon_files}
  COMMAND iconexport ${_icon_dir} ${TARVEK_ICON_SIZES}
  DEPENDS iconexport
  COMMENT "Drawing the program icon for the icon theme"
  VERBATIM)

# ---- The manual page -----------------------------------------------------
# The page carries the version; Debian wants manual pages compressed.
configure_file(${TARVEK_PACKAGING_DIR}/tarvek.1 ${TARVEK_STAGE_DIR}/man/tarvek.1 @ONLY)
find_program(TARVEK_GZIP gzip)
mark_as_advanced(TARVEK_GZIP)
if(TARVEK_GZIP)
  set(_man_page ${TARVEK_STAGE_DIR}/man/tarvek.1.gz)
  add_custom_command(OUTPUT ${_man_page}
    COMMAND ${TARVEK_GZIP} -9 -n -k -f ${TARVEK_STAGE_DIR}/man/tarvek.1
    DEPENDS ${TARVEK_STAGE_DIR}/man/tarvek.1
    COMMENT "Compressing the manual page"
    VERBATIM)
else()
  set(_man_page ${TARVEK_STAGE_DIR}/man/tarvek.1)
endif()

# ---- The Debian documents -------------------------------------------------
# The package's change log (in Debian's format, compressed as Debian wants)
# and its copyright file go with the other documents.
set(TARVEK_DEBIAN_RELEASE 1)
configure_file(${TARVEK_PACKAGING_DIR}/changelog.Debian ${TARVEK_STAGE_DIR}/doc/changelog.Debian @ONLY)
if(TARVEK_GZIP)
  set(_changelog ${TARVEK_STAGE_DIR}/doc/changelog.Debian.gz)
  add_custom_command(OUTPUT ${_changelog}
    COMMAND ${TARVEK_GZIP} -9 -n -k -f ${TARVEK_STAGE_DIR}/doc/changelog.Debian
    DEPENDS ${TARVEK_STAGE_DIR}/doc/changelog.Debian
    COMMENT "Compressing the Debian change log"
    VERBATIM)
else()
  set(_changelog ${TARVEK_STAGE_DIR}/doc/changelog.Debian)
endif()

add_custom_target(packaging_files ALL DEPENDS ${_icon_files} ${_man_page} ${_changelog})

# ---- What is installed ---------------------------------------------------
install(TARGETS tarvek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian ships programs without the .comment section (the compilers'
# versions); this runs after the binary is installed and, in the package,
# stripped.
if(CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarvek\")")
endif()
install(FILES ${TARVEK_PACKAGING_DIR}/tarvek.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_icon_dir}/scalable/apps/tarvek.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS TARVEK_ICON_SIZES)
  install(FILES ${_icon_dir}/${size}x${size}/apps/tarvek.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/ARCHITECTURE.md
  ${_changelog} ${TARVEK_PACKAGING_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${TARVEK_PACKAGING_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarvek)

# ---- The Debian package --------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# A Debian revision of its own: the package is built from the release, and
# its change log is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARVEK_DEBIAN_RELEASE})
set(CPACK_PACKAGE_CONTACT "Tarvek developers <dev@tarvek.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DEC VT100 and VT52 terminal emulator for serial lines, with Kermit")
set(CPACK_PACKAGE_DESCRIPTION
"Tarvek turns a desktop window into a DEC VT100 or VT52 terminal on a serial
line, a program run on a pseudo-terminal, or a raw TCP connection. It
transfers files with the Kermit protocol, logs the session to a file, copies
screen lines to the clipboard and pastes text to the host, and sends 48
programmable function-key strings and an answerback message. Every setting is
kept in a WIN.INI profile and edited in the program's setup dialogs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvek developers <dev@tarvek.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The vt100-nam terminfo entry that pty: hosts are told while line wrap is off.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term")
# Control files with the permissions Debian's own tools give them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_GENERATOR TGZ)
# A source tarball leaves out version control and the build directories.
# (Written into CPackConfig.cmake as they stand: the backslash is doubled
# there so that the file reads back as the regular expression "\.".)
set(CPACK_SOURCE_IGNORE_FILES [[/\\.git/]] "/build[^/]*/" "~$")
include(CPack)

# ---- The test of the install tree ----------------------------------------
if(BUILD_TESTING OR TARVEK_BUILD_TESTS)
  add_test(NAME install_tree
    COMMAND ${TARVEK_PACKAGING_DIR}/check-install-tree ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
      ${TARVEK_ICON_SIZES})
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120)
endif()
