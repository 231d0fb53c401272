# Read by cpack before it packs. The shared libraries lx82 needs, as Debian
# packages (the launcher links the same libraries). dpkg-shlibdeps is run
# here because cpack's own call cannot take the launcher's file name.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(work ${CPACK_PACKAGE_DIRECTORY}/_shlibdeps)
  file(MAKE_DIRECTORY ${work}/debian)
  file(WRITE ${work}/debian/control "")
  execute_process(COMMAND dpkg-shlibdeps -O --ignore-missing-info ${CPACK_LOTIX_MAIN_PROGRAM}
                  WORKING_DIRECTORY ${work} OUTPUT_VARIABLE substvars ERROR_VARIABLE errors
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${CPACK_LOTIX_MAIN_PROGRAM}: ${errors}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
