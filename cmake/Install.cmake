# Installs the game as desktop software and packages it as a .deb:
#   cmake --install build --prefix P   ->  P/bin/hornrush, P/share/hornrush (data),
#                                          P/share/applications, P/share/icons
#   (cd build && cpack)                ->  hornrush_VERSION_ARCH.deb
# The game finds its data in ../share/hornrush from its own binary, so the prefix can be moved.
install(TARGETS hornrush RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/hornrush)
install(DIRECTORY ${CMAKE_BINARY_DIR}/clips/ DESTINATION share/hornrush/clips)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hornrush.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hornrush.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hornrush)
set(CPACK_PACKAGE_VENDOR "Hornrush developers")
set(CPACK_PACKAGE_CONTACT "Hornrush developers <dev@hornrush.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: charge a bull through a fleeing crowd")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages come from dpkg-shlibdeps; the font and the GL drivers are
# loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
include(CPack)
