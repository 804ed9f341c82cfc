# Installing like a desktop game: the program in bin/, its assets in share/hallpass/ (found relative to
# the program, so any prefix works), a menu entry and an icon; CPack turns the same tree into a .deb and a
# .tar.gz.
include(GNUInstallDirs)

install(TARGETS hallpass RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The runner's routes are play-throughs for the tests, not part of the game.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hallpass
  PATTERN "routes" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hallpass.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hallpass.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME hallpass)
set(CPACK_PACKAGE_VENDOR "Hall Pass developers")
set(CPACK_PACKAGE_CONTACT "Hall Pass developers <hallpass@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY hallpass)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME "hallpass-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hallpass.invalid/")
# The long description, under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sneak past patrolling teachers, sight volumes, timed watchers and
security cameras; pick up keys and items, hide, throw stones and eggs, and
finish ten levels rated by stars.")
# The shared libraries the game links (SDL2, Bullet, Recast/Detour, SQLite, stb) are read from the program
# by dpkg-shlibdeps; the rest is what SDL and the game open at run time: the GL, EGL and GLES libraries
# with Mesa's drivers, and the DejaVu font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
