# The Debian package (cpack -G DEB): the program folder under /usr/lib/lotix,
# a lotix command, a menu entry with our icons, a manual page, and the
# libraries and fonts it runs on by package name.
#
# The program folder stays as it is installed, owned by root: the marker file
# beside the executable sends every user's data to their own
# $XDG_DATA_HOME/lotix, filled from the shipped defaults on the first start.
set(LOTIX_INSTALL_DIR usr/lib/lotix)
install(TARGETS lx82 lotix_launcher RUNTIME DESTINATION ${LOTIX_INSTALL_DIR})
# Stripped as Debian's own tools strip: debug information, unneeded symbols,
# and the compiler's notes.
install(CODE "
  foreach(program lx82 [[Lotix抽奖软件 8.2]])
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LOTIX_INSTALL_DIR}/\${program}\"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"strip failed on \${program}\")
    endif()
  endforeach()")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/ DESTINATION ${LOTIX_INSTALL_DIR})
install(DIRECTORY DESTINATION ${LOTIX_INSTALL_DIR}/Lotix_8x_tools)
install(DIRECTORY DESTINATION ${LOTIX_INSTALL_DIR}/Lotix_8x_res/演示照片)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/per-user-data
     "Installed for every user: each user's data live in $XDG_DATA_HOME/lotix.\n")
install(FILES ${CMAKE_BINARY_DIR}/packaging/per-user-data DESTINATION ${LOTIX_INSTALL_DIR})
install(DIRECTORY DESTINATION usr/bin)
install(CODE "file(CREATE_LINK ../lib/lotix/lx82 \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/lotix SYMBOLIC)")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/lotix.desktop DESTINATION usr/share/applications)
foreach(size 48x48 64x64 128x128 256x256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/lotix.png DESTINATION usr/share/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/example.lotix.Lotix.metainfo.xml DESTINATION usr/share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION usr/share/lintian/overrides RENAME lotix)

# Documentation as Debian keeps it: compressed reproducibly (no name, no time).
set(LOTIX_DOC_DIR ${CMAKE_BINARY_DIR}/packaging/doc)
file(MAKE_DIRECTORY ${LOTIX_DOC_DIR})
foreach(doc lotix.1 changelog)
  add_custom_command(OUTPUT ${LOTIX_DOC_DIR}/${doc}.gz
                     COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${LOTIX_DOC_DIR}/${doc}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
endforeach()
add_custom_target(lotix_package_docs ALL DEPENDS ${LOTIX_DOC_DIR}/lotix.1.gz ${LOTIX_DOC_DIR}/changelog.gz)
install(FILES ${LOTIX_DOC_DIR}/lotix.1.gz DESTINATION usr/share/man/man1)
install(FILES ${LOTIX_DOC_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION usr/share/doc/lotix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lotix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lottery draw for live events")
set(CPACK_PACKAGE_DESCRIPTION
    "Lotix抽奖软件: participants, awards and a projected stage that rolls names or\n photos and draws winners uniformly at random, saving after every stop.")
set(LOTIX_MAINTAINER "Lotix developers <packaging@lotix.example>" CACHE STRING "The package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOTIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Directories the package owns get the usual modes, not the build tree's.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# The shared libraries from what the executables link (see shlibdeps.cmake);
# beside them what is loaded at run time: WebP pictures, the GStreamer
# decoders of the sounds, and the Chinese fonts the stage falls back to.
set(CPACK_LOTIX_MAIN_PROGRAM ${LOTIX_PROGRAM_DIR}/lx82)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/shlibdeps.cmake)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-wqy-microhei, fonts-wqy-zenhei")
include(CPack)
