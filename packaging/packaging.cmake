# Installing the desktop game the way Debian installs games, and its Debian package.
#
#   cmake --install build --prefix P     (then P/games/vok starts the game)
#   cd build && cpack -G DEB             (vok_<version>_<arch>.deb, installed under /usr)
#
#   games/vok                    the launcher: runs the game in the player's own folder
#   lib/games/vok/actgame        the desktop program (the handheld build is not installed)
#   share/games/vok/             image/, sound/, data/ and the demonstration replay, read-only
#   share/applications/, share/icons/hicolor/, share/metainfo/, share/man/man6/, share/doc/vok/

set(VOK_VERSION 1.0.0)
set(VOK_RELEASE_DATE 2026-12-19)
set(VOK_APP_ID "org.example.vok" CACHE STRING "AppStream id of the game, in reverse-DNS form")
set(VOK_HOMEPAGE "https://vok.example.org/" CACHE STRING "The game's home page, ending in /")
set(VOK_MAINTAINER "The vok developers <vok@example.org>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")

set(VOK_GAMESDIR games)
set(VOK_PROGRAMDIR lib/games/vok)
set(VOK_DATADIR share/games/vok)
set(VOK_PACKAGING_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(VOK_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The launcher finds the program and the content from its own place, so that an install moved
# elsewhere (--prefix at install time, DESTDIR, an unpacked package) works as it is.
file(RELATIVE_PATH VOK_REL_PROGRAM /p/${VOK_GAMESDIR} /p/${VOK_PROGRAMDIR}/actgame)
file(RELATIVE_PATH VOK_REL_DATA /p/${VOK_GAMESDIR} /p/${VOK_DATADIR})
configure_file(${VOK_PACKAGING_SOURCE}/vok.in ${VOK_PACKAGING_OUT}/vok @ONLY)
configure_file(${VOK_PACKAGING_SOURCE}/vok.metainfo.xml.in
               ${VOK_PACKAGING_OUT}/${VOK_APP_ID}.metainfo.xml @ONLY)

# The manual page and the changelog are installed compressed, as Debian wants them.
set(VOK_COMPRESSED)
foreach(doc vok.6 changelog)
  add_custom_command(OUTPUT ${VOK_PACKAGING_OUT}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${VOK_PACKAGING_SOURCE}/${doc} ${VOK_PACKAGING_OUT}/${doc}
    COMMAND gzip -9nf ${VOK_PACKAGING_OUT}/${doc}
    DEPENDS ${VOK_PACKAGING_SOURCE}/${doc}
    VERBATIM)
  list(APPEND VOK_COMPRESSED ${VOK_PACKAGING_OUT}/${doc}.gz)
endforeach()
add_custom_target(vok_docs ALL DEPENDS ${VOK_COMPRESSED})

install(TARGETS actgame RUNTIME DESTINATION ${VOK_PROGRAMDIR} COMPONENT game)
install(PROGRAMS ${VOK_PACKAGING_OUT}/vok DESTINATION ${VOK_GAMESDIR} COMPONENT game)
install(FILES ${VOK_PACKAGING_SOURCE}/vok.desktop DESTINATION share/applications
        RENAME ${VOK_APP_ID}.desktop COMPONENT game)
install(FILES ${VOK_PACKAGING_OUT}/${VOK_APP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT game)
install(FILES ${VOK_PACKAGING_OUT}/vok.6.gz DESTINATION share/man/man6 COMPONENT game)
install(FILES ${VOK_PACKAGING_SOURCE}/copyright ${VOK_PACKAGING_OUT}/changelog.gz
        DESTINATION share/doc/vok COMPONENT game)

# The generated content, as the build assembled it in the game directory; only the
# demonstration replay of replay/ (the rest holds the player's own).
if(TARGET assets)
  install(DIRECTORY ${ACTGAME_GAME_DIR}/image ${ACTGAME_GAME_DIR}/sound
          DESTINATION ${VOK_DATADIR} COMPONENT game)

  # The icons, cut by assetgen from the player and rope sheets it wrote into the game directory.
  set(VOK_ICONS ${VOK_PACKAGING_OUT}/icons)
  add_custom_command(OUTPUT ${VOK_ICONS}/icons.stamp
    COMMAND assetgen --icons ${ACTGAME_GAME_DIR} ${VOK_ICONS}
    COMMAND ${CMAKE_COMMAND} -E touch ${VOK_ICONS}/icons.stamp
    DEPENDS assetgen ${CMAKE_BINARY_DIR}/tools/assetgen/assets.stamp
    COMMENT "Drawing the desktop icons into ${VOK_ICONS}"
    VERBATIM)
  add_custom_target(vok_icons ALL DEPENDS ${VOK_ICONS}/icons.stamp)
  add_dependencies(vok_icons assets)
  install(DIRECTORY ${VOK_ICONS}/hicolor DESTINATION share/icons COMPONENT game)
endif()
if(TARGET stages)
  install(DIRECTORY ${ACTGAME_GAME_DIR}/data DESTINATION ${VOK_DATADIR} COMPONENT game)
  install(FILES ${ACTGAME_GAME_DIR}/replay/0/replay_data_1.dat
          DESTINATION ${VOK_DATADIR}/replay/0 COMPONENT game)
endif()

# The Debian package: everything above under /usr, its library dependencies found by
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME vok)
set(CPACK_PACKAGE_VERSION ${VOK_VERSION})
set(CPACK_PACKAGE_VENDOR "The vok developers")
set(CPACK_PACKAGE_CONTACT ${VOK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "grappling-rope platform game")
# The long description, wrapped for an 80-column terminal.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small two-dimensional platform game built around a grappling rope. The"
  "player walks, jumps and shoots a rope in one of 360 directions; hooked on a"
  "hook tile or a hook block, the player hangs and swings. Each room holds"
  "snacks; eating them all clears the room. For every stage the game keeps the"
  "best clear time and the fewest jumps, and stores replays of cleared attempts"
  "that the title plays back frame for frame.")
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VOK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
