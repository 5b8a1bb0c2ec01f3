# Debian's usual hardening flags, from dpkg-buildflags (with every hardening
# feature on, as DEB_BUILD_MAINT_OPTIONS=hardening=+all asks): stack
# protection, checked string and memory functions (_FORTIFY_SOURCE), format
# checks, and a read-only relocation table bound at start-up (relro, now).
# The optimisation and debug flags stay those of the build type, and paths are
# not rewritten, so that debuggers find the sources. Included by the top
# CMakeLists.txt before the targets; off for the fuzzing build, whose
# sanitizers bring checks of their own.
find_program(TARVEK_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(TARVEK_DPKG_BUILDFLAGS)
option(TARVEK_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT TARVEK_HARDENING OR NOT TARVEK_DPKG_BUILDFLAGS OR TARVEK_FUZZ)
  return()
endif()

function(tarvek_buildflags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TARVEK_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

tarvek_buildflags(CPPFLAGS _cppflags)
tarvek_buildflags(CXXFLAGS _cxxflags)
tarvek_buildflags(LDFLAGS _ldflags)
# Of the compiler flags, the hardening ones only.
list(FILTER _cxxflags INCLUDE REGEX "^-(fstack-protector|fstack-clash-protection|fcf-protection|Wformat|Werror=format-security)")
add_compile_options(${_cppflags} ${_cxxflags})
add_link_options(${_ldflags})
message(STATUS "Hardening flags: ${_cppflags} ${_cxxflags} ${_ldflags}")
