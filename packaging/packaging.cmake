# The Debian package (cpack -G DEB): the program folder under /opt, a menu
# entry with our logo, and the libraries it runs on by package name.
#
# The program keeps its data beside itself, so the folder stays as it is
# installed: owned by root and read-only to everyone else. Start-up tells an
# operator who cannot write to it what to do (the administrator hands the
# data folder over, or the operator copies the whole program folder).
set(LOTIX_INSTALL_DIR opt/lotix)
install(TARGETS lx82 lotix_launcher RUNTIME DESTINATION ${LOTIX_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/ DESTINATION ${LOTIX_INSTALL_DIR})
install(DIRECTORY DESTINATION ${LOTIX_INSTALL_DIR}/Lotix_8x_tools)
install(DIRECTORY DESTINATION ${LOTIX_INSTALL_DIR}/Lotix_8x_res/演示照片)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lotix.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/Lotix_8x_data/界面_抽奖主界面/Logos/Logo.png
        DESTINATION usr/share/pixmaps RENAME lotix.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lotix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lotix抽奖软件 - lottery draw for live events")
set(CPACK_PACKAGE_DESCRIPTION
    "Participants, awards and a projected stage that rolls names or photos and draws winners\n uniformly at random, saving after every stop.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lotix developers <lotix@invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries from what the executables link (see shlibdeps.cmake);
# beside them what is loaded at run time: WebP pictures, and the GStreamer
# decoders of the sounds.
set(CPACK_LOTIX_MAIN_PROGRAM ${LOTIX_PROGRAM_DIR}/lx82)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/shlibdeps.cmake)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsodium23, qt6-image-formats-plugins, gstreamer1.0-plugins-good, gstreamer1.0-libav")
include(CPack)
